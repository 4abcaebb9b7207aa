#pragma once

#include <QOpenGLWidget>
#include <QWidget>
#include <memory>

namespace game2d {

class Game;
class GlBatchDrawer;

/// Draws a game on OpenGL with the batch backend.
class GlGameSurface : public QOpenGLWidget {
public:
    GlGameSurface(Game& game, QWidget* parent);
    ~GlGameSurface() override;

protected:
    void paintGL() override;

private:
    Game& game_;
    std::unique_ptr<GlBatchDrawer> drawer_;
};

/// Draws a game with QPainter on the widget's backing store.
class RasterGameSurface : public QWidget {
public:
    RasterGameSurface(Game& game, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Game& game_;
};

}  // namespace game2d

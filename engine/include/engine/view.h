#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace engine {

/// The engine's view: holds the application's root widget and draws frames. A frame waits for
/// the application's first widget; while the window is hidden it is drawn off screen, so a host
/// can show its window only once there is something to show.
class View : public QWidget {
public:
    explicit View(std::function<void()> onFrameDrawn);

    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    /// Asks for a frame on a later loop turn.
    void scheduleFrame();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawFrame();

    std::function<void()> onFrameDrawn_;
    QPointer<QWidget> content_;
    bool framePosted_ = false;
};

}  // namespace engine

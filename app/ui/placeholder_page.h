#pragma once

#include <QWidget>

namespace app {

/// Stands in for a screen that is not built yet: a plain page titled with the screen's name and
/// the location it was reached by.
class PlaceholderPage : public QWidget {
public:
    PlaceholderPage(const QString& screen, const QString& location, QWidget* parent = nullptr);

    const QString& screen() const { return screen_; }
    const QString& location() const { return location_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString screen_;
    QString location_;
};

}  // namespace app

#pragma once

#include <QEvent>

class QWidget;

namespace ui {

/// Holds the animations of a part of the widget tree (controls dimmed under a panel): while a widget
/// is paused, every animation of it and its descendants stands still. An animated widget asks
/// `paused` before it runs and hears `changeEvent` when its subtree is paused or resumed.
class TickerMode {
public:
    /// Pauses or resumes the subtree and tells every widget in it.
    static void setPaused(QWidget* subtree, bool paused);
    /// The widget or one of its ancestors is paused.
    static bool paused(const QWidget* widget);
    /// The event sent to each widget of a subtree whose pause changed.
    static QEvent::Type changeEvent();
};

}  // namespace ui

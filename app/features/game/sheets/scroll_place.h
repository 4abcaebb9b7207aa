#pragma once

class QScrollArea;
class QWidget;

namespace sheets {

/// Puts a new body into a scroll area and keeps the reader's vertical place: the body is laid out at
/// once and the scroll bar set back to `place` (the end when the new body is shorter). The old body
/// is hidden and deleted on a later turn, since the tap that asked for the rebuild may still run in it.
void replaceScrollBody(QScrollArea* scroll, QWidget* body, int place);

/// The vertical place of a scroll area (0 for none).
int scrollPlace(const QScrollArea* scroll);

/// Sets the vertical place of a scroll area that was just laid out anew.
void restoreScrollPlace(QScrollArea* scroll, int place);

}  // namespace sheets

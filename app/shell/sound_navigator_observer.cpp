/*
 * Maps navigator events to the open and close sounds: routes count only when modal, while popups
 * sound without a check.
 */
#include "shell/sound_navigator_observer.h"

#include "ui/ui_feedback.h"

namespace app {

void SoundNavigatorObserver::didPush(const ui::Route& route, const ui::Route* previous) {
    if (route.isModal() && previous) UiFeedback::open();
}

void SoundNavigatorObserver::didPop(const ui::Route& route, const ui::Route*) {
    if (route.isModal()) UiFeedback::close();
}

void SoundNavigatorObserver::didShowPopup() { UiFeedback::open(); }

void SoundNavigatorObserver::didDismissPopup() { UiFeedback::close(); }

}  // namespace app

#pragma once

#include <QString>

#include "engine/binary_messenger.h"
#include "virnak_engine.h"

class QWidget;

namespace engine {

/// What the application receives from the engine at its entry point: its side of the message
/// channels and the view its root widget lives in.
class AppBinding {
public:
    virtual ~AppBinding() = default;

    /// The application's side of the message channels (plug-ins and the host are the other side).
    virtual BinaryMessenger& messenger() = 0;
    /// Puts the application's root widget into the view, which takes it over (replacing one set before).
    virtual void setRootWidget(QWidget* root) = 0;
    /// The absolute asset folder of the project.
    virtual QString assetsPath() const = 0;

    static AppBinding& fromRef(VirnakAppBindingRef ref) { return *reinterpret_cast<AppBinding*>(ref); }
    VirnakAppBindingRef toRef() { return reinterpret_cast<VirnakAppBindingRef>(this); }
};

}  // namespace engine

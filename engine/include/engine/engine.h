#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app_binding.h"
#include "engine/binary_messenger.h"
#include "engine/engine_project.h"
#include "engine/plugin_registrar.h"
#include "engine/view.h"
#include "virnak_engine.h"

namespace engine {


/// The engine: loads the application library, runs its entry point once a view exists, owns the
/// message channels between the application and the plug-ins, and the plug-in registrars.
class Engine : public AppBinding {
public:
    struct ChannelRegistration {
        std::string plugin;
        std::string channel;
        bool operator==(const ChannelRegistration&) const = default;
    };

    /// Loads the project's application library and finds its entry point; none (with `error`
    /// set) when that fails or no QApplication exists.
    static std::unique_ptr<Engine> create(EngineProject project, std::string& error);
    ~Engine() override;

    const EngineProject& project() const { return project_; }

    /// The registrar of one plug-in, created on the first request for its name.
    PluginRegistrar& registrar(const std::string& pluginName);
    /// Handlers set through registrars, in the order they were set.
    const std::vector<ChannelRegistration>& channelRegistrations() const { return registrations_; }

    /// The platform side of the message channels (plug-ins and the host).
    BinaryMessenger& platformMessenger() { return messengers_.platform(); }

    /// Calls `callback` once after the next frame is drawn, replacing one not yet called.
    void setNextFrameCallback(std::function<void()> callback);
    void reloadSystemFonts();

    /// Called by the view controller: the engine draws into `view` and starts the application
    /// on the next loop turn.
    void run(View* view);
    /// Called by the view after each frame.
    void frameDrawn();
    bool takenOver() const { return takenOver_; }

    BinaryMessenger& messenger() override { return messengers_.app(); }
    void setRootWidget(QWidget* root) override;
    QString assetsPath() const override;

    static Engine& fromRef(VirnakEngineRef ref) { return *reinterpret_cast<Engine*>(ref); }
    VirnakEngineRef toRef() { return reinterpret_cast<VirnakEngineRef>(this); }

private:
    Engine(EngineProject project, VirnakAppEntryPoint entryPoint);
    void startApplication();

    EngineProject project_;
    VirnakAppEntryPoint entryPoint_;
    MessengerPair messengers_;
    std::map<std::string, std::unique_ptr<PluginRegistrar>> registrars_;
    std::vector<ChannelRegistration> registrations_;
    std::function<void()> nextFrameCallback_;
    QPointer<View> view_;
    bool takenOver_ = false;
    bool started_ = false;
    QObject loopContext_;  // posted work dies with the engine
};

/// Resolves a project path: relative paths are taken from the program's folder.
QString resolveProjectPath(const std::string& path);

}  // namespace engine

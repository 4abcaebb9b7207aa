/*
 * Opens host windows on a test application library and checks the window together with its engine,
 * view and plugins. A typical test opens the window, pumps events until something asynchronous has
 * happened, such as the first frame or a reply, and then looks at the window or talks to the
 * engine through method channels on its messenger. A null viewController() is the sign that a
 * window has closed or never opened. The later tests play the application's side of
 * "virnak/lifecycle", over which the host asks to close or exit and the application confirms.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QPointer>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "desktop/network_state_monitor.h"
#include "engine/engine.h"
#include "engine/method_channel.h"
#include "engine_host_window.h"
#include "plugin_registration.h"
#include "pump.h"
#include "termination_signals.h"

namespace {

using engine_test::pumpUntil;

// Only the application library is replaced; the other paths stay under "data", relative to the
// working directory.
host::HostProject testProject(std::string library = VIRNAK_TEST_APP_LIBRARY) {
    host::HostProject project = host::HostProject::fromDataFolder("data");
    project.appLibraryPath = std::move(library);
    return project;
}

// Needs an open window. The engine goes when the window closes or is opened again, so the
// reference must not be kept beyond that.
engine::Engine& engineOf(const host::EngineHostWindow& window) {
    return engine::Engine::fromRef(virnak_view_controller_get_engine(window.viewController()));
}

TEST(EngineHostWindow, staysHiddenUntilTheEngineDrawsItsFirstFrame) {
    host::EngineHostWindow window(testProject());
    ASSERT_TRUE(window.openWindow("virnak", {10, 10}, {320, 180}));
    // Checked before any event is pumped. The wait below is what lets the first frame arrive and
    // show the window.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "virnak");
    ASSERT_TRUE(pumpUntil([&] { return window.isVisible(); }));
    EXPECT_FALSE(window.isMinimized());
}

TEST(EngineHostWindow, registersTheNinePluginsInTableOrderAtTheRegistrar) {
    host::EngineHostWindow window(testProject());
    ASSERT_TRUE(window.openWindow("virnak", {10, 10}, {320, 180}));
    // Each plugin is expected on its own channel, named "virnak/" plus the plugin's name, in the
    // order of the table.
    std::vector<engine::Engine::ChannelRegistration> expected;
    for (const host::PluginEntry& plugin : host::pluginTable())
        expected.push_back({plugin.name, std::string("virnak/") + plugin.name});
    EXPECT_EQ(engineOf(window).channelRegistrations(), expected);
    // The expectation above is built from the table and would follow any change to it, so this
    // written list pins the names and their order. A plugin added to the table also changes the
    // counts of 9 in the tests below.
    const std::vector<std::string> order{"firebase_firestore", "connectivity",   "firebase_app_check",
                                         "firebase_auth",      "firebase_core",  "firebase_database",
                                         "secure_storage",     "audio_recorder", "url_launcher"};
    ASSERT_EQ(expected.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(expected[i].plugin, order[i]);
}

TEST(EngineHostWindow, everyPluginAnswersAnUnknownMethodWithoutMadeUpSuccess) {
    host::EngineHostWindow window(testProject());
    ASSERT_TRUE(window.openWindow("virnak", {10, 10}, {320, 180}));
    auto& appMessenger = engineOf(window).messenger();
    int answered = 0;
    for (const host::PluginEntry& plugin : host::pluginTable()) {
        // The channel object is a temporary and may be gone before its answer comes; the callback
        // must run all the same.
        engine::MethodChannel(appMessenger, std::string("virnak/") + plugin.name)
            .invokeMethod("anything", {}, [&](const engine::MethodResult& result) {
                EXPECT_FALSE(result.isSuccess()) << plugin.name;
                // A result can be neither a success nor an error, and that passes too. Only a
                // plugin that answers with an error must use this code.
                if (result.isError()) {
                    EXPECT_EQ(result.errorCode, "unimplemented") << plugin.name;
                }
                ++answered;
            });
    }
    // A plugin that never answers leaves the count below 9 and the wait fails.
    EXPECT_TRUE(pumpUntil([&] { return answered == 9; }));
}

TEST(EngineHostWindow, urlLauncherRefusesEverySchemeButTheWebs) {
    host::EngineHostWindow window(testProject());
    ASSERT_TRUE(window.openWindow("virnak", {10, 10}, {320, 180}));
    engine::MethodChannel channel(engineOf(window).messenger(), "virnak/url_launcher");
    struct Case {
        engine::EncodableValue argument;
        std::string code;
    };
    // An address with a foreign scheme and something that is no address at all get different
    // codes, and a number instead of a text counts as the latter. No case holds a web address, so
    // the test opens no browser.
    const std::vector<Case> cases{
        {std::string("file:///etc/passwd"), "unsupported-scheme"},
        {std::string("javascript:alert(1)"), "unsupported-scheme"},
        {std::string("not a url"), "invalid-url"},
        {std::int32_t{7}, "invalid-url"},
    };
    // Codes are stored as the answers arrive and compared by index, so the answers must come in
    // the order of the calls.
    std::vector<std::string> codes;
    for (const Case& c : cases)
        channel.invokeMethod("launch", c.argument,
                             [&](const engine::MethodResult& result) { codes.push_back(result.errorCode); });
    ASSERT_TRUE(pumpUntil([&] { return codes.size() == cases.size(); }));
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(codes[i], cases[i].code) << i;
}

TEST(EngineHostWindow, connectivityAnswersTheMachinesRealState) {
    host::EngineHostWindow window(testProject());
    ASSERT_TRUE(window.openWindow("virnak", {10, 10}, {320, 180}));
    std::optional<engine::MethodResult> answer;
    engine::MethodChannel(engineOf(window).messenger(), "virnak/connectivity")
        .invokeMethod("check", {}, [&](const engine::MethodResult& result) { answer = result; });
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->isSuccess());
    // get gives a null pointer when the value holds another type, hence the check before each use.
    const auto* names = answer->value.get<engine::EncodableList>();
    ASSERT_NE(names, nullptr);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(names->empty());
    for (const auto& name : *names) {
        const auto* text = name.get<std::string>();
        ASSERT_NE(text, nullptr);
        // The test cannot know the network state of the machine it runs on, so it only asks that
        // each name is one the application's side can read back.
        EXPECT_TRUE(desktop::connectionKindFromName(QString::fromStdString(*text)).has_value()) << *text;
    }
}

TEST(EngineHostWindow, viewFillsTheWindowAndFollowsItsSize) {
    host::EngineHostWindow window(testProject());
    ASSERT_TRUE(window.openWindow("virnak", {10, 10}, {320, 180}));
    // Qt puts off the resize event of a hidden widget until it is shown, so the window must be
    // visible before the resize below.
    ASSERT_TRUE(pumpUntil([&] { return window.isVisible(); }));
    auto* view = static_cast<QWidget*>(
        virnak_view_get_native_window(virnak_view_controller_get_view(window.viewController())));
    // The view's geometry is relative to its parent, so equality with rect() means that it starts
    // at 0,0 and covers the whole window.
    EXPECT_EQ(view->geometry(), window.rect());
    window.resize(400, 300);
    // No events are pumped in between: the view must have its new size when resize() returns.
    EXPECT_EQ(view->geometry(), QRect(0, 0, 400, 300));
}

TEST(EngineHostWindow, withoutTheApplicationLibraryOpeningFailsAndNothingIsShown) {
    host::EngineHostWindow window(testProject("/nonexistent/app.so"));
    EXPECT_FALSE(window.openWindow("virnak", {10, 10}, {320, 180}));
    EXPECT_EQ(window.viewController(), nullptr);
    // Gives a late first frame the chance to show the window, so that the check below means
    // something.
    engine_test::pump(20);
    EXPECT_FALSE(window.isVisible());
}

// The test application does not listen on "virnak/lifecycle": a close request closes at once.
TEST(EngineHostWindow, closingReleasesTheEngineAndItsView) {
    host::EngineHostWindow window(testProject());
    ASSERT_TRUE(window.openWindow("virnak", {10, 10}, {320, 180}));
    ASSERT_TRUE(pumpUntil([&] { return window.isVisible(); }));
    // A QPointer turns null when its object is destroyed, which tells a deleted view from one that
    // is merely hidden.
    QPointer<QWidget> view = static_cast<QWidget*>(
        virnak_view_get_native_window(virnak_view_controller_get_view(window.viewController())));
    window.close();
    // The window may give up its engine only after close() has returned, so the test waits for
    // that instead of checking at once.
    ASSERT_TRUE(pumpUntil([&] { return window.viewController() == nullptr; }));
    EXPECT_TRUE(view.isNull());
    EXPECT_FALSE(window.isVisible());
}

/// The application's side of "virnak/lifecycle", played by the test: it records close requests and
/// answers them when told.
struct ApplicationLifecycle {
    // The handler keeps a pointer to this object, so the object must not be copied or moved once
    // it is built.
    explicit ApplicationLifecycle(engine::BinaryMessenger& app) : channel(app, "virnak/lifecycle") {
        channel.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodReply reply) {
            requests.push_back(call.method);
            pending.push_back(std::move(reply));
        });
    }
    // Success only ends the request and does not let the window close; that takes a "confirmClose"
    // call. The list is emptied so that no reply is used twice.
    void answerAll() {
        for (auto& reply : pending) reply.success();
        pending.clear();
    }
    engine::MethodChannel channel;
    std::vector<std::string> requests;
    std::vector<engine::MethodReply> pending;
};

TEST(EngineHostWindow, aCloseRequestWaitsForTheApplicationsConfirmation) {
    host::EngineHostWindow window(testProject());
    ASSERT_TRUE(window.openWindow("virnak", {10, 10}, {320, 180}));
    ASSERT_TRUE(pumpUntil([&] { return window.isVisible(); }));
    // The handler must be in place before close(): with nobody listening, the window would close
    // without asking.
    ApplicationLifecycle app(engineOf(window).messenger());

    window.close();
    ASSERT_TRUE(pumpUntil([&] { return app.requests.size() == 1; }));
    EXPECT_EQ(app.requests[0], "onCloseRequested");
    window.close();  // asked again while the application decides: no second request
    // Time for a wrong second request to arrive; without it the count below would prove nothing.
    engine_test::pump(20);
    EXPECT_EQ(app.requests.size(), 1u);
    EXPECT_TRUE(window.isVisible());

    // The player cancels: the request ends, the window stays, and the next close asks again.
    app.answerAll();
    // Lets the reply reach the host. Until then the earlier request still counts as open, and
    // another close() would send nothing.
    engine_test::pump(20);
    EXPECT_TRUE(window.isVisible());
    window.close();
    ASSERT_TRUE(pumpUntil([&] { return app.requests.size() == 2; }));

    // The player confirms: the application says so and the window closes.
    std::optional<engine::MethodResult> confirmed;
    // The second request is still unanswered here, so it is this call alone that closes the
    // window.
    app.channel.invokeMethod("confirmClose", {}, [&](const engine::MethodResult& result) { confirmed = result; });
    ASSERT_TRUE(pumpUntil([&] { return window.viewController() == nullptr; }));
    EXPECT_FALSE(window.isVisible());
    // The answer to "confirmClose" must have come back by the time the engine is gone, although
    // that very call ends it.
    ASSERT_TRUE(confirmed.has_value());
    EXPECT_TRUE(confirmed->isSuccess());
}

TEST(EngineHostWindow, reopeningReplacesTheEngine) {
    host::EngineHostWindow window(testProject());
    ASSERT_TRUE(window.openWindow("virnak", {10, 10}, {320, 180}));
    const VirnakViewControllerRef first = window.viewController();
    // Taken before reopening, because the first controller must not be used once the window has
    // another one.
    QPointer<QWidget> firstView =
        static_cast<QWidget*>(virnak_view_get_native_window(virnak_view_controller_get_view(first)));
    ASSERT_TRUE(window.openWindow("virnak", {10, 10}, {320, 180}));
    // The old view is already destroyed when openWindow returns, with no events pumped in between.
    EXPECT_TRUE(firstView.isNull());
    // 9 and not 18: the new engine starts with an empty list and gets each plugin once.
    EXPECT_EQ(engineOf(window).channelRegistrations().size(), 9u);
}

// Ctrl+C in the program's terminal (SIGINT) and SIGTERM reach the application as an exit request on
// "virnak/lifecycle": the window closes once the application confirms, without asking anything; the
// signal then has its default action back, so that a second one ends the program at once.
bool hasDefaultAction(int signal) {
    struct sigaction current = {};
    // With a null new action, sigaction only reads the current one and changes nothing.
    sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

// The parameter is the number of the signal to raise.
class TerminationSignals : public testing::TestWithParam<int> {};

TEST_P(TerminationSignals, askTheApplicationToExitOnceAndCloseTheWindowOnItsConfirmation) {
    const int signal = GetParam();
    host::EngineHostWindow window(testProject());
    ASSERT_TRUE(window.openWindow("virnak", {10, 10}, {320, 180}));
    ASSERT_TRUE(pumpUntil([&] { return window.isVisible(); }));
    std::vector<std::string> requests;
    std::vector<engine::MethodReply> pending;
    engine::MethodChannel lifecycle(engineOf(window).messenger(), "virnak/lifecycle");
    lifecycle.setMethodCallHandler([&](const engine::MethodCall& call, engine::MethodReply reply) {
        requests.push_back(call.method);
        pending.push_back(std::move(reply));
    });

    {
        // Lives only in this block, so the checks after it show that both signals have their
        // default action once it is destroyed, including the one that was never raised.
        host::TerminationSignals handlers([&window] { window.requestExit(); });
        // This has to stop the test: raising a signal that still has its default action would end
        // the whole test program.
        ASSERT_FALSE(hasDefaultAction(signal));
        // raise returns after the signal's handler has run, but the request reaches the
        // application only while events are pumped.
        std::raise(signal);
        ASSERT_TRUE(pumpUntil([&] { return requests.size() == 1; }));
        EXPECT_EQ(requests[0], "onExitRequested");
        EXPECT_TRUE(hasDefaultAction(signal)) << "a second signal ends the program at once";
        window.requestExit();  // told again while the application goes: no second request
        engine_test::pump(20);
        EXPECT_EQ(requests.size(), 1u);
        EXPECT_TRUE(window.isVisible());

        std::optional<engine::MethodResult> confirmed;
        lifecycle.invokeMethod("confirmClose", {}, [&](const engine::MethodResult& result) { confirmed = result; });
        // The confirmation and the answer to the exit request are both sent before events are
        // pumped again.
        for (engine::MethodReply& reply : pending) reply.success();
        pending.clear();
        ASSERT_TRUE(pumpUntil([&] { return window.viewController() == nullptr; }));
        EXPECT_FALSE(window.isVisible());
        ASSERT_TRUE(confirmed.has_value());
        EXPECT_TRUE(confirmed->isSuccess());
    }
    EXPECT_TRUE(hasDefaultAction(SIGINT));
    EXPECT_TRUE(hasDefaultAction(SIGTERM));
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignals, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) {
                             // The names come from the signals because gtest allows only letters,
                             // digits and underscores in them.
                             return std::string(info.param == SIGINT ? "interrupt" : "terminate");
                         });

// The test application does not listen on "virnak/lifecycle": an exit request closes at once.
TEST(EngineHostWindow, anExitRequestWithoutAnApplicationListeningClosesAtOnce) {
    host::EngineHostWindow window(testProject());
    ASSERT_TRUE(window.openWindow("virnak", {10, 10}, {320, 180}));
    ASSERT_TRUE(pumpUntil([&] { return window.isVisible(); }));
    // Unlike the signal test, this calls the window directly, with no handler installed.
    window.requestExit();
    ASSERT_TRUE(pumpUntil([&] { return window.viewController() == nullptr; }));
    EXPECT_FALSE(window.isVisible());
}

}  // namespace

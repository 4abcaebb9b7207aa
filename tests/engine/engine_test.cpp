/*
 * Drives the engine through its C interface with a real application library and checks start-up,
 * calls in both directions, the frame callback, ownership and plugin registration. TestProject
 * owns the strings behind the C properties, StartedEngine listens on "test/app", and RunningApp
 * joins the two with a view. The application does not run until a view controller exists and the
 * loop has turned. Tests of a running application therefore create the engine, set the handler,
 * create the view and pump before they look at results.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/method_channel.h"
#include "engine/view_controller.h"
#include "pump.h"
#include "virnak_engine.h"

namespace {

using engine::EncodableList;
using engine::EncodableValue;
using engine::MethodResult;
using engine_test::pumpUntil;

/// Properties for the test application library with the given arguments.
struct TestProject {
    explicit TestProject(std::vector<std::string> args, std::string library = VIRNAK_TEST_APP_LIBRARY)
        : arguments(std::move(args)), libraryPath(std::move(library)) {
        // The pointers refer to the member strings, not to the constructor's parameters, so
        // `arguments` must not change after this loop. A copied TestProject would still point into
        // the strings of the one it was copied from.
        for (auto& a : arguments) argv.push_back(a.c_str());
        properties.assets_path = "data/app_assets";
        properties.icu_data_path = "data/icudtl.dat";
        properties.app_library_path = libraryPath.c_str();
        properties.entry_point_argc = static_cast<int>(argv.size());
        // Without arguments the engine gets a count of 0 and a null pointer, not whatever data()
        // gives for an empty vector.
        properties.entry_point_argv = argv.empty() ? nullptr : argv.data();
    }
    std::vector<std::string> arguments;
    std::string libraryPath;
    std::vector<const char*> argv;
    VirnakEngineProperties properties{};
};

/// Starts the test application and collects what it reports on "test/app".
class StartedEngine {
public:
    // A null engine is accepted so that a fixture can still be built when creating the engine
    // failed and can report that in SetUp. There is no channel then, and channel() must not be
    // used.
    explicit StartedEngine(VirnakEngineRef engine) {
        if (engine == nullptr) return;
        channel_ = std::make_unique<engine::MethodChannel>(engine::Engine::fromRef(engine).platformMessenger(),
                                                           "test/app");
        // The handler captures `this`, so the object has to stay at its address while calls can
        // arrive. Methods other than "started" are answered with success too, but leave no trace
        // here.
        channel_->setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodReply reply) {
            if (call.method == "started") startArguments = call.arguments;
            reply.success();
        });
    }
    engine::MethodChannel& channel() { return *channel_; }
    // Empty until "started" arrives. An application started without arguments sets it to an empty
    // list, so has_value() tells whether the application has started, whatever its arguments.
    std::optional<EncodableValue> startArguments;

private:
    std::unique_ptr<engine::MethodChannel> channel_;
};

TEST(Engine, missingApplicationLibraryGivesNoEngine) {
    TestProject project({}, "/nonexistent/app.so");
    EXPECT_EQ(virnak_engine_create(&project.properties), nullptr);
}

TEST(Engine, missingEntryPointGivesNoEngine) {
    TestProject project({});
    // The library path is the same one the passing tests use, so the entry point's name is the
    // only thing that can make creation fail.
    project.properties.entry_point = "no_such_entry";
    EXPECT_EQ(virnak_engine_create(&project.properties), nullptr);
}

TEST(Engine, startsTheApplicationWithCopiedArgumentsOnlyAfterTheViewExists) {
    auto project = std::make_unique<TestProject>(std::vector<std::string>{"--character", "Hunter 1"});
    VirnakEngineRef engine = virnak_engine_create(&project->properties);
    ASSERT_NE(engine, nullptr);
    project.reset();  // the engine keeps its own copy
    // The handler is in place before the view is created, so the "started" call cannot arrive
    // while nobody listens.
    StartedEngine app(engine);
    // These turns would deliver a start that had already been posted, which gives the check below
    // its meaning.
    engine_test::pump();
    EXPECT_FALSE(app.startArguments);  // no view yet: the application has not started

    VirnakViewControllerRef controller = virnak_view_controller_create(640, 360, engine);
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(app.startArguments);  // starts on a later loop turn
    ASSERT_TRUE(pumpUntil([&] { return app.startArguments.has_value(); }));
    // The strings held by TestProject were freed before the application started, so equal
    // arguments here show that the engine did not keep the caller's pointers.
    EXPECT_TRUE(*app.startArguments == EncodableValue(EncodableList{"--character", "Hunter 1"}));
    virnak_view_controller_destroy(controller);
}

/// The test application started without arguments in a small view.
class RunningApp : public testing::Test {
protected:
    // A failed ASSERT in SetUp makes googletest skip the test body, so the bodies can use the
    // engine and the controller without checking them again.
    void SetUp() override {
        ASSERT_NE(engine, nullptr);
        controller = virnak_view_controller_create(64, 36, engine);
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override { virnak_view_controller_destroy(controller); }

    TestProject project{{}};
    // Members are initialised in the order of their declaration: the project fills its properties
    // before the engine reads them, and `app` sets its handler before SetUp creates the view that
    // lets the application start.
    VirnakEngineRef engine = virnak_engine_create(&project.properties);
    StartedEngine app{engine};
    VirnakViewControllerRef controller = nullptr;
};

TEST_F(RunningApp, noArgumentsGiveAnEmptyList) {
    ASSERT_TRUE(pumpUntil([&] { return app.startArguments.has_value(); }));
    EXPECT_TRUE(*app.startArguments == EncodableValue(EncodableList{}));
}

TEST_F(RunningApp, platformCallsTheApplicationBothWays) {
    ASSERT_TRUE(pumpUntil([&] { return app.startArguments.has_value(); }));
    std::optional<MethodResult> echo, failure, unknown;
    // The test application returns the arguments of "echo" unchanged, answers "fail" with the code
    // "test-error", and answers names it does not know with notImplemented, so the three calls
    // cover the three kinds of result.
    app.channel().invokeMethod("echo", EncodableValue(std::int64_t{42}), [&](const MethodResult& r) { echo = r; });
    app.channel().invokeMethod("fail", {}, [&](const MethodResult& r) { failure = r; });
    app.channel().invokeMethod("unknown", {}, [&](const MethodResult& r) { unknown = r; });
    // The callbacks write into the locals above, so the test waits for all three replies and
    // assumes nothing about their order.
    ASSERT_TRUE(pumpUntil([&] { return echo && failure && unknown; }));
    EXPECT_TRUE(echo->isSuccess() && echo->value == EncodableValue(std::int64_t{42}));
    EXPECT_EQ(failure->errorCode, "test-error");
    EXPECT_TRUE(unknown->isNotImplemented());
}

TEST_F(RunningApp, nextFrameCallbackRunsOnceAfterTheApplicationsFirstFrame) {
    int frames = 0;
    // The lambda captures nothing, so that it converts to a plain C function pointer; the counter
    // reaches it through the user data pointer.
    virnak_engine_set_next_frame_callback(
        engine, [](void* count) { ++*static_cast<int*>(count); }, &frames);
    virnak_view_controller_force_redraw(controller);
    ASSERT_TRUE(pumpUntil([&] { return frames > 0; }));
    // The frame came with the application's widget, after it started.
    EXPECT_TRUE(app.startArguments.has_value());
    // findChild searches the whole tree below the view. The label is the application's root
    // widget, so finding one shows that the widget was placed in the native window.
    auto* view = static_cast<QWidget*>(virnak_view_get_native_window(virnak_view_controller_get_view(controller)));
    EXPECT_NE(view->findChild<QLabel*>(), nullptr);

    virnak_view_controller_force_redraw(controller);
    // A callback that stayed registered would raise the count to 2 during these turns.
    engine_test::pump(20);
    EXPECT_EQ(frames, 1);  // one-shot
}

TEST(Engine, destroyIsRefusedOnceAViewControllerTookTheEngineOver) {
    TestProject project({});
    // No view controller has taken this engine, so it still belongs to the caller and destroying
    // it succeeds.
    VirnakEngineRef unused = virnak_engine_create(&project.properties);
    ASSERT_NE(unused, nullptr);
    EXPECT_TRUE(virnak_engine_destroy(unused));

    VirnakEngineRef engine = virnak_engine_create(&project.properties);
    VirnakViewControllerRef controller = virnak_view_controller_create(64, 36, engine);
    EXPECT_FALSE(virnak_engine_destroy(engine));
    virnak_view_controller_destroy(controller);  // destroys the engine too (ASan would see a leak)
}

TEST(Engine, emptyViewSizeGivesNoControllerAndReleasesTheEngine) {
    TestProject project({});
    VirnakEngineRef engine = virnak_engine_create(&project.properties);
    // A width of 0 is enough to be refused, even with a valid height. The failed call has taken
    // the engine over, so the test must not destroy it as well.
    EXPECT_EQ(virnak_view_controller_create(0, 720, engine), nullptr);
}

TEST(Engine, registrarsReportTheChannelsTheirPluginsSet) {
    TestProject project({});
    VirnakEngineRef engine = virnak_engine_create(&project.properties);
    VirnakPluginRegistrarRef first = virnak_engine_get_plugin_registrar(engine, "first");
    EXPECT_EQ(virnak_engine_get_plugin_registrar(engine, "first"), first);  // one per name
    engine::registerUnimplementedChannel(virnak_engine_get_plugin_registrar(engine, "second"), "virnak/second");
    engine::registerUnimplementedChannel(first, "virnak/first");
    using Registration = engine::Engine::ChannelRegistration;
    // The list follows the order in which channels were set, not the order of the registrars:
    // "first" was fetched first, but its channel was set last.
    EXPECT_EQ(engine::Engine::fromRef(engine).channelRegistrations(),
              (std::vector<Registration>{{"second", "virnak/second"}, {"first", "virnak/first"}}));
    EXPECT_TRUE(virnak_engine_destroy(engine));
}

TEST(Engine, pluginNotBuiltYetAnswersUnimplemented) {
    TestProject project({});
    VirnakEngineRef engine = virnak_engine_create(&project.properties);
    engine::registerUnimplementedChannel(virnak_engine_get_plugin_registrar(engine, "later"), "virnak/later");
    // messenger() is the application's end, whereas StartedEngine uses platformMessenger(). The
    // test plays the application itself, so it needs no view.
    engine::MethodChannel appSide(engine::Engine::fromRef(engine).messenger(), "virnak/later");
    std::optional<MethodResult> result;
    appSide.invokeMethod("open", "https://example.test", [&](const MethodResult& r) { result = r; });
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    // The answer is an error and not notImplemented, so the caller can tell a plugin that is still
    // to come from a channel without a handler.
    ASSERT_TRUE(result->isError());
    EXPECT_EQ(result->errorCode, "unimplemented");
    EXPECT_TRUE(virnak_engine_destroy(engine));
}

}  // namespace

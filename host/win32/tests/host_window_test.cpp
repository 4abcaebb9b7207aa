/*
 * Opens real host windows against the test engine and checks visibility, size, plug-in
 * registration, title bar and closing. A test opens an EngineHostWindow, sends it window messages
 * or changes the engine's settings, pumps messages where an effect comes later, and then reads the
 * engine's record or asks Windows. The record, the claimed messages, the reported DPI and the
 * theme value in the registry outlive a window, so the fixture resets them around the tests. The
 * close tests also make the engine hold the host's messages, which lets a test choose when and how
 * the application answers.
 */
#include <gtest/gtest.h>

#include "engine_host_window.h"
#include "lifecycle_messages.h"
#include "test_support.h"

namespace host {
namespace {

using testing::EngineRecord;
using testing::Hex;
using testing::PumpUntil;
using testing::RecordHas;
using testing::RecordLines;

constexpr wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

class HostWindowTest : public ::testing::Test {
protected:
    // Starts from a known state whatever ran before. At 96 DPI the scale is 1, so logical sizes
    // equal pixels on every monitor. With the theme value deleted, the host has no setting to
    // apply to the title bar until a test writes one.
    void SetUp() override {
        virnak_test_engine_clear_record();
        virnak_test_engine_release_messages();
        virnak_test_engine_set_dpi(96);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme");
        // Windows can reuse window handles, so an old entry could otherwise be counted for a new
        // window.
        testing::ClearDarkModeRecord();
    }
    void TearDown() override {
        virnak_test_engine_set_dpi(0);
        virnak_test_engine_release_messages();
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme");
    }

    static EngineProject Project() { return EngineProject::FromDataFolder("data"); }

    // The DPI cases derive their expected rectangles from this origin and size; change them
    // together.
    static bool Open(Win32Window& window) { return window.OpenWindow(L"virnak", {10, 10}, {1280, 720}); }

    // The whole line is compared, so the same line with visible=0 does not count as revealed.
    static bool Revealed() {
        return RecordHas(EngineRecord(), "after next-frame callback visible=1");
    }

    static RECT Outer(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }
};

TEST_F(HostWindowTest, StaysHiddenUntilTheFirstFrameThenShows) {
    EngineHostWindow window(Project());
    ASSERT_TRUE(Open(window));
    // Nothing has been pumped by the test yet, so this sees the window as opening left it.
    EXPECT_FALSE(IsWindowVisible(window.GetHandle()));
    ASSERT_TRUE(PumpUntil(Revealed));
    EXPECT_TRUE(IsWindowVisible(window.GetHandle()));
    EXPECT_FALSE(IsIconic(window.GetHandle()));
    // The frame that revealed the window was drawn while it was still hidden.
    const auto record = EngineRecord();
    // Needed besides the final visibility: a window shown too early would also end up visible, but
    // its first frame would be recorded with visible=1.
    EXPECT_TRUE(RecordHas(record, "frame 1 visible=0"));
}

TEST_F(HostWindowTest, ViewFillsTheClientAreaAndFollowsResizing) {
    EngineHostWindow window(Project());
    ASSERT_TRUE(Open(window));
    ASSERT_TRUE(PumpUntil(Revealed));
    HWND view = GetWindow(window.GetHandle(), GW_CHILD);
    ASSERT_NE(view, nullptr);
    // Compares edges, not just sizes, so a view of the right size at the wrong place fails too.
    auto expectFilled = [&] {
        RECT client = window.ClientBounds(), viewRect{};
        GetWindowRect(view, &viewRect);
        // GetWindowRect answers in screen coordinates while the client area is in the window's
        // own. The rectangle is converted as two points, its top-left and bottom-right corners.
        MapWindowPoints(nullptr, window.GetHandle(), reinterpret_cast<POINT*>(&viewRect), 2);
        EXPECT_EQ(viewRect.left, client.left);
        EXPECT_EQ(viewRect.top, client.top);
        EXPECT_EQ(viewRect.right, client.right);
        EXPECT_EQ(viewRect.bottom, client.bottom);
    };
    expectFilled();
    // The window belongs to this thread, so the size messages are handled before SetWindowPos
    // returns and the second check needs no pumping. SWP_NOMOVE makes the two zeros meaningless;
    // 900 by 500 is the outer size, frame included.
    SetWindowPos(window.GetHandle(), nullptr, 0, 0, 900, 500, SWP_NOMOVE | SWP_NOZORDER);
    expectFilled();
}

TEST_F(HostWindowTest, FollowsTheSuggestedRectangleOnADpiChangeAndFocusesTheViewOnActivation) {
    EngineHostWindow window(Project());
    ASSERT_TRUE(Open(window));
    // Both the position and the size differ from those of the opened window, so a host that
    // ignored the suggestion or only rescaled itself would fail. The rectangle is passed by
    // address, which works because SendMessageW returns only after it was handled.
    RECT suggested{40, 50, 40 + 1920, 50 + 1080};
    SendMessageW(window.GetHandle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    const RECT outer = Outer(window.GetHandle());
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 50);
    EXPECT_EQ(outer.right, 40 + 1920);
    EXPECT_EQ(outer.bottom, 50 + 1080);

    // Takes the focus away first, so that the check below can only pass if the activation gave it
    // to the view.
    SetFocus(nullptr);
    SendMessageW(window.GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), GetWindow(window.GetHandle(), GW_CHILD));
}

// The expected rectangle is in physical pixels. The test compares its left and top directly, and
// its right and bottom through width and height.
struct DpiCase {
    uint32_t dpi;
    RECT expected;  // left, top, right, bottom
};

void PrintTo(const DpiCase& value, std::ostream* out) {
    *out << value.dpi;
}

class HostWindowDpiTest : public HostWindowTest, public ::testing::WithParamInterface<DpiCase> {};

TEST_P(HostWindowDpiTest, OuterFrameIsTheLogicalSizeScaledWithFractionsDropped) {
    // Must follow the fixture's SetUp, which sets 96, and precede Open, because the frame is
    // scaled when the window is created.
    virnak_test_engine_set_dpi(GetParam().dpi);
    EngineHostWindow window(Project());
    ASSERT_TRUE(Open(window));
    const RECT outer = Outer(window.GetHandle());
    EXPECT_EQ(outer.left, GetParam().expected.left);
    EXPECT_EQ(outer.top, GetParam().expected.top);
    EXPECT_EQ(outer.right - outer.left, GetParam().expected.right - GetParam().expected.left);
    EXPECT_EQ(outer.bottom - outer.top, GetParam().expected.bottom - GetParam().expected.top);
}

// At 120 DPI the scale is 1.25: the origin 10 becomes 12.5 and is cut to 12, 1280 becomes 1600 and
// 720 becomes 900, so the right edge is 12 + 1600 = 1612 and the bottom 912. At 144 DPI the scale
// is 1.5 and nothing is cut: 15 + 1920 = 1935.
INSTANTIATE_TEST_SUITE_P(Monitors, HostWindowDpiTest,
                         ::testing::Values(DpiCase{96, {10, 10, 1290, 730}}, DpiCase{120, {12, 12, 1612, 912}},
                                           DpiCase{144, {15, 15, 1935, 1095}}),
                         [](const auto& info) { return std::to_string(info.param.dpi); });

TEST_F(HostWindowTest, RegistersTheNinePluginsInOrder) {
    EngineHostWindow window(Project());
    ASSERT_TRUE(Open(window));
    // The order is part of the check, as the vectors are compared element by element. A plug-in
    // added to the host needs its name here at the same position.
    const std::vector<std::string> expected{"firebase_firestore", "connectivity",   "firebase_app_check",
                                            "firebase_auth",      "firebase_core",  "firebase_database",
                                            "secure_storage",     "audio_recorder", "url_launcher"};
    const auto record = EngineRecord();
    EXPECT_EQ(RecordLines(record, "registrar "), expected);
    // Each plug-in set its channel through its own registrar; the host's own lifecycle channel
    // is on the engine's messenger (no plug-in name).
    std::vector<std::string> channels;
    for (const auto& name : expected) channels.push_back(name + " virnak/" + name);
    // The leading blank is what remains when the plug-in name before it is empty. As the last
    // entry it also requires the host to set its own channel after the plug-ins.
    channels.push_back(" virnak/lifecycle");
    EXPECT_EQ(RecordLines(record, "channel "), channels);
}

TEST_F(HostWindowTest, MissingApplicationLibraryFailsWithoutShowingOrRegistering) {
    EngineHostWindow window(EngineProject::FromDataFolder("no_such_folder"));
    EXPECT_FALSE(Open(window));
    ASSERT_NE(window.GetHandle(), nullptr);  // stays until the object goes
    EXPECT_FALSE(IsWindowVisible(window.GetHandle()));
    // The condition is never met, so messages are dispatched for the full 200 ms, giving a late
    // reveal the chance to show up.
    PumpUntil([] { return false; }, 200);
    EXPECT_FALSE(IsWindowVisible(window.GetHandle()));
    EXPECT_TRUE(RecordLines(EngineRecord(), "registrar ").empty());
    EXPECT_EQ(window.ViewController(), nullptr);
}

TEST_F(HostWindowTest, DestroyingTheWindowReleasesTheEngineAndQuitsOnlyWhenAsked) {
    // Each round opens a new window, since the close destroys the previous one together with its
    // engine.
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit);
        virnak_test_engine_clear_record();
        EngineHostWindow window(Project());
        ASSERT_TRUE(Open(window));
        window.SetPostQuitOnDestroy(quit);
        // The engine is not holding messages here and refuses the host's close request, so the
        // window is already gone when SendMessageW returns and no pumping is needed.
        SendMessageW(window.GetHandle(), WM_CLOSE, 0, 0);
        EXPECT_EQ(window.GetHandle(), nullptr);
        EXPECT_EQ(window.ViewController(), nullptr);
        EXPECT_TRUE(RecordHas(EngineRecord(), "view controller destroyed"));
        MSG message;
        // Removing WM_QUIT also keeps it out of the thread's queue for the next round and later
        // tests.
        const bool quitPosted = PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(quitPosted, quit);
        if (quitPosted) {
            EXPECT_EQ(message.wParam, 0u);
        }
    }
}

TEST_F(HostWindowTest, MessagesTheEngineHandlesNeverReachTheHost) {
    EngineHostWindow window(Project());
    ASSERT_TRUE(Open(window));
    // Shows first that the host reloads fonts when the engine leaves the message alone; otherwise
    // the empty list below would prove nothing.
    SendMessageW(window.GetHandle(), WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(RecordLines(EngineRecord(), "fonts reloaded").size(), 1u);

    virnak_test_engine_claim_message(WM_FONTCHANGE, 7);
    virnak_test_engine_claim_message(WM_CLOSE, 0);
    virnak_test_engine_clear_record();
    // The 7 claimed above must come back unchanged, which shows that the engine's result is
    // returned to the sender.
    EXPECT_EQ(SendMessageW(window.GetHandle(), WM_FONTCHANGE, 0, 0), 7);
    SendMessageW(window.GetHandle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(RecordLines(EngineRecord(), "fonts reloaded").empty());
    EXPECT_TRUE(IsWindow(window.GetHandle()));  // the close request was the engine's
}

TEST_F(HostWindowTest, TwoWindowObjectsShareOneClassRegistration) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    {
        // Held by pointer so that the test can end this object's life at a chosen moment, after
        // the inner one has gone out of scope.
        auto first = std::make_unique<EngineHostWindow>(Project());
        {
            EngineHostWindow second(Project());
            ASSERT_TRUE(Open(*first));
            ASSERT_TRUE(Open(second));
            // Equal atoms mean that both windows were created from the same registered class.
            EXPECT_EQ(GetClassLongPtrW(first->GetHandle(), GCW_ATOM), GetClassLongPtrW(second.GetHandle(), GCW_ATOM));
        }
        EXPECT_TRUE(GetClassInfoExW(instance, Win32Window::ClassName(), &info)) << "one object is still alive";
        EXPECT_TRUE(IsWindow(first->GetHandle()));
        // Reopening after the other object is gone still finds the class.
        ASSERT_TRUE(Open(*first));
        // The last object is gone here, and the class must go with it. Windows refuses to
        // unregister a class while a window of it exists, so the window has to be destroyed first.
        first.reset();
    }
    EXPECT_FALSE(GetClassInfoExW(instance, Win32Window::ClassName(), &info));
    // A later window registers it again.
    EngineHostWindow again(Project());
    EXPECT_TRUE(Open(again));
}

// Type and size come from the caller, so a test can also store a value of the wrong type.
void SetLightTheme(const void* data, DWORD type, DWORD size) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme", type, data, size);
}

TEST_F(HostWindowTest, TitleBarIsDarkWhenAppsUseTheDarkTheme) {
    const DWORD dark = 0, light = 1;
    // Written before Open, because the title bar is first set while the window opens. The value
    // asks about the light theme, so 0 means dark.
    SetLightTheme(&dark, REG_DWORD, sizeof(dark));
    EngineHostWindow window(Project());
    ASSERT_TRUE(Open(window));
    EXPECT_EQ(testing::DarkModeOf(window.GetHandle()).times, 1) << "the window-manager stand-in is not loaded";
    EXPECT_EQ(testing::DarkModeOf(window.GetHandle()).value, TRUE);

    // A change of the system colours applies the new setting without a restart.
    SetLightTheme(&light, REG_DWORD, sizeof(light));
    // Writing the registry value does not send this message, so the test sends it itself. The
    // count must rise to exactly 2: one setting at opening, one for this change.
    SendMessageW(window.GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    EXPECT_EQ(testing::DarkModeOf(window.GetHandle()).times, 2);
    EXPECT_EQ(testing::DarkModeOf(window.GetHandle()).value, FALSE);
}

TEST_F(HostWindowTest, TitleBarIsLeftAloneWhenTheThemeValueCannotBeRead) {
    const wchar_t text[] = L"0";
    // The first round runs with the value missing, as SetUp left it, so it must come before the
    // round that writes one. The text "0" with its terminator takes 4 bytes, as many as a DWORD,
    // so only the type tells the host that it is not a number.
    for (bool asText : {false, true}) {
        SCOPED_TRACE(asText);
        if (asText) SetLightTheme(text, REG_SZ, sizeof(text));
        EngineHostWindow window(Project());
        ASSERT_TRUE(Open(window));
        SendMessageW(window.GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        EXPECT_EQ(testing::DarkModeOf(window.GetHandle()).times, 0);
    }
}

// The application's side of "virnak/lifecycle", played by the test engine: it takes the host's
// messages and answers them when a test says so.
class HostWindowCloseTest : public HostWindowTest {
protected:
    // Without holding, the engine would refuse the close request and the window would close at
    // once, leaving nothing to answer.
    void SetUp() override {
        HostWindowTest::SetUp();
        virnak_test_engine_hold_messages(true);
    }
    void TearDown() override {
        virnak_test_engine_hold_messages(false);
        HostWindowTest::TearDown();
    }

    static std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
    static std::vector<std::string> CloseRequestsSent() { return RecordLines(EngineRecord(), "send on virnak/lifecycle "); }
    static bool SendToHost(const std::string& message) {
        return virnak_test_engine_send_to_host("virnak/lifecycle", reinterpret_cast<const uint8_t*>(message.data()),
                                               message.size());
    }
    // Used before checks that something did not happen: the condition is never true, so messages
    // run for the whole 200 ms.
    static void PumpAWhile() { PumpUntil([] { return false; }, 200); }

    // The call "confirmClose" without arguments, as the engine's codec writes it.
    static std::string ConfirmClose() { return std::string("\x08\x02\x06\x0c" "confirmClose" "\x00", 17); }
};

TEST_F(HostWindowCloseTest, AsksTheApplicationOnceAndClosesWhenItConfirms) {
    EngineHostWindow window(Project());
    ASSERT_TRUE(Open(window));
    SendMessageW(window.GetHandle(), WM_CLOSE, 0, 0);
    SendMessageW(window.GetHandle(), WM_CLOSE, 0, 0);  // while the application still decides
    PumpAWhile();
    EXPECT_TRUE(IsWindow(window.GetHandle()));
    // Compares the complete list, so it checks the bytes of the request and also that the second
    // WM_CLOSE sent no further one.
    EXPECT_EQ(CloseRequestsSent(), std::vector<std::string>{Hex(Bytes(closeRequestMessage()))});

    ASSERT_TRUE(SendToHost(ConfirmClose()));
    EXPECT_EQ(RecordLines(EngineRecord(), "response on virnak/lifecycle "),
              std::vector<std::string>{Hex(Bytes(successReply()))});
    // The answer travels through the engine that closing destroys, so the host may not close
    // inside the handler. The window is still there when the call returns and goes only once
    // messages are pumped.
    EXPECT_TRUE(IsWindow(window.GetHandle())) << "closed before the answer left";
    ASSERT_TRUE(PumpUntil([&] { return window.GetHandle() == nullptr; }));
    EXPECT_TRUE(RecordHas(EngineRecord(), "view controller destroyed"));
}

// An empty reply is a case of its own, not a missing value: it stands for an application without a
// listener.
struct CloseReplyCase {
    const char* name;
    std::string reply;
    bool closes;
};

class HostWindowCloseReplyTest : public HostWindowCloseTest, public ::testing::WithParamInterface<CloseReplyCase> {};

// The reply to "onCloseRequested" comes when the application's handling ends. After a cancelled
// dialog the window stays and a later request asks again; an empty reply means nothing in the
// application listens, and the window closes.
TEST_P(HostWindowCloseReplyTest, EndsTheRequest) {
    const CloseReplyCase& c = GetParam();
    EngineHostWindow window(Project());
    ASSERT_TRUE(Open(window));
    SendMessageW(window.GetHandle(), WM_CLOSE, 0, 0);
    // Fails when no message is held, so it also proves that the close request was sent.
    ASSERT_TRUE(virnak_test_engine_reply(reinterpret_cast<const uint8_t*>(c.reply.data()), c.reply.size()));
    if (c.closes) {
        EXPECT_TRUE(PumpUntil([&] { return window.GetHandle() == nullptr; }));
        return;
    }
    PumpAWhile();
    ASSERT_TRUE(IsWindow(window.GetHandle()));
    SendMessageW(window.GetHandle(), WM_CLOSE, 0, 0);
    // One request for each WM_CLOSE. The cancelled reply must have ended the first request, or the
    // second would be swallowed as it is while the application still decides.
    EXPECT_EQ(CloseRequestsSent().size(), 2u);
    EXPECT_TRUE(IsWindow(window.GetHandle()));
}

// The length 8 is given explicitly because the bytes contain zeros, at the first of which a plain
// C string would end.
INSTANTIATE_TEST_SUITE_P(Replies, HostWindowCloseReplyTest,
                         ::testing::Values(CloseReplyCase{"Cancelled", std::string("\x08\x02\x03\0\0\0\0\x00", 8), false},
                                           CloseReplyCase{"NobodyListens", std::string(), true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostWindowCloseTest, AnswersOtherMethodsAsNotImplementedAndStays) {
    EngineHostWindow window(Project());
    ASSERT_TRUE(Open(window));
    // The length counts 4 leading bytes, the 16 letters of the name and the final zero, 21 in all.
    // The name is the one the host itself sends, which it does not accept as an incoming call.
    ASSERT_TRUE(SendToHost(std::string("\x08\x02\x06\x10" "onCloseRequested" "\x00", 21)));
    EXPECT_EQ(RecordLines(EngineRecord(), "response on virnak/lifecycle "), std::vector<std::string>{"empty"});
    PumpAWhile();
    EXPECT_TRUE(IsWindow(window.GetHandle()));
    EXPECT_TRUE(CloseRequestsSent().empty());
}

}  // namespace
}  // namespace host

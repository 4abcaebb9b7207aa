// The AI guide sheet on real widgets: typed questions and guide items, the voice switch, the signed-out
// state, the chat times, and screenshots in the four languages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "chat_fixture.h"
#include "features/ai_chat/ai_chat_sheet.h"
#include "features/ai_chat/ai_guide_texts.h"
#include "features/game/hud/voice_ui_registry.h"
#include "scripted_speech.h"
#include "services/ai_chat/ai_chat_service.h"
#include "services/voice/eluma_voice_controller.h"
#include "storage/in_memory_key_value_store.h"
#include "support/frame_pump.h"
#include "support/shown_navigator.h"
#include "ui/frame.h"
#include "ui/motion.h"
#include "ui/navigator.h"

using namespace companion;
using namespace companion_test;
using testpeers::ChatReply;

namespace {

void pump() { testing_support::pumpFrames(6); }

// Opens the sheet in a shown navigator, with the chat peer answering typed questions and
// ScriptedSpeech recording what is spoken. Tests act through the widgets and then pump frames or
// wait for a condition, because answers and closing do not finish within the call that starts
// them.
class AiChatSheetTest : public ChatServiceTest {
protected:
    void SetUp() override {
        ChatServiceTest::SetUp();
        ui::Frame::end();
        shown.emplace();
        navigator = shown->navigator.get();
        // This value is shared by all sheets and one test switches it off, so it is set again
        // before each test.
        AiChatSheet::chatVoiceEnabled().setValue(true);
    }
    // The navigator and its sheets go first, while the client and session they use still exist.
    // The base fixture is torn down after that.
    void TearDown() override {
        navigator = nullptr;
        shown.reset();
        ChatServiceTest::TearDown();
    }
    AiChatSheet* open(const QString& locale = QStringLiteral("ko"), bool signedIn = true) {
        AiChatDeps deps;
        // The sheet calls this later, after open() has returned, so signedIn is captured by value.
        // A reference would point to a dead parameter.
        deps.session = [this, signedIn]() -> std::optional<nakama::Session> {
            return signedIn ? session_ : std::nullopt;
        };
        deps.client = client_.get();
        deps.snapshot = [] {
            AiChatContext context;
            context.characterName = QStringLiteral("하루");
            context.level = 12;
            return context;
        };
        deps.localeCode = locale;
        // A fixed clock gives every message the time 09:05, which keeps the screenshots the same
        // from run to run.
        deps.nowMs = [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 5)).toMSecsSinceEpoch(); };
        showing.push_back(AiChatSheet::show(*navigator, deps));
        pump();
        return navigator->findChild<AiChatSheet*>(QStringLiteral("aiChatSheet"));
    }
    // Goes through the real send button, so whatever the sheet checks on a click is tested as
    // well.
    void type(AiChatSheet* sheet, const QString& text) {
        sheet->input()->setPlainText(text);
        QTest::mouseClick(sheet->findChild<QToolButton*>(QStringLiteral("aiChatSend")), Qt::LeftButton);
        pump();
    }
    // Writes one file per language, such as ai_chat_sheet_ko.png, and creates the folder when
    // needed.
    void save(const QString& name, const QString& lang) {
        const QDir dir(QStringLiteral(VIRNAK_COMPANION_SCREENSHOT_DIR));
        QDir().mkpath(dir.path());
        EXPECT_TRUE(navigator->grab().toImage().save(dir.filePath(name + '_' + lang + QStringLiteral(".png"))));
    }

    ScriptedSpeech speech;
    storage::InMemoryKeyValueStore preferences;
    base::ValueNotifier<bool> assistantOn{true};
    // Built from the members above, so it has to stay declared below them. open() puts neither
    // this controller nor the service below into the sheet's dependencies.
    ElumaVoiceController voice{{speech, preferences, clock_, clock_, assistantOn, QStringLiteral("ko")}};
    AiChatService service;
    std::optional<testing_support::ShownNavigator> shown;
    ui::Navigator* navigator = nullptr;
    // Holds the tasks returned by show(), so a test can go on while its sheet is open. Being the
    // last member, it is destroyed before the services above.
    std::vector<QCoro::Task<>> showing;
};

TEST_F(AiChatSheetTest, aTypedQuestionIsAnsweredShownAndSpoken) {
    chatPeer.enqueue(ChatReply::text(QStringLiteral("연습 사냥터가 좋아.")));
    AiChatSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(hud::VoiceUiRegistry::hasOpenSheet());
    type(sheet, QStringLiteral("   "));
    // Blank input adds no message. The request count of 1 further down shows that it was not sent
    // either.
    EXPECT_TRUE(sheet->messages().isEmpty());
    type(sheet, QStringLiteral("어디서 사냥할까?"));
    EXPECT_TRUE(sheet->sending());
    type(sheet, QStringLiteral("두 번째"));  // ignored while the first is pending
    waitUntil([&] { return !sheet->sending(); });
    pump();
    // Two messages are the first question and its answer; the text typed in between left no trace.
    ASSERT_EQ(sheet->messages().size(), 2);
    EXPECT_EQ(sheet->messages()[0].text, QStringLiteral("어디서 사냥할까?"));
    EXPECT_EQ(sheet->messages()[1].text, QStringLiteral("연습 사냥터가 좋아."));
    EXPECT_EQ(chatPeer.requests().size(), 1);
    // Speaking is waited for separately, since the answer can be on screen before it reaches the
    // speech engine.
    waitUntil([&] { return !speech.spoken.isEmpty(); });
    EXPECT_EQ(speech.spoken, QStringList{QStringLiteral("연습 사냥터가 좋아.")});
}

TEST_F(AiChatSheetTest, aFixedGuideItemAnswersAtOnceWithoutTheService) {
    AiChatSheet* sheet = open(QStringLiteral("en"));
    // A fixed item uses its label as the question and guideAnswer() as the reply. It sends no
    // request and stays silent even with the voice switched on.
    sheet->pickGuide(QStringLiteral("zone_all"));
    pump();
    ASSERT_EQ(sheet->messages().size(), 2);
    EXPECT_EQ(sheet->messages()[0].text, QStringLiteral("All zones overview"));
    EXPECT_EQ(sheet->messages()[1].text, guideAnswer(QStringLiteral("zone_all"), QStringLiteral("en")));
    EXPECT_TRUE(chatPeer.requests().isEmpty());
    EXPECT_TRUE(speech.spoken.isEmpty());
}

TEST_F(AiChatSheetTest, aLevelGuideItemAsksTheServiceWithItsQuestion) {
    chatPeer.enqueue(ChatReply::text(QStringLiteral("Try the practice field.")));
    AiChatSheet* sheet = open(QStringLiteral("en"));
    sheet->pickGuide(QStringLiteral("zone_my_level"));
    waitUntil([&] { return sheet->messages().size() == 2; });
    EXPECT_EQ(sheet->messages()[0].text, QStringLiteral("Recommend a hunting zone that fits my level."));
    EXPECT_EQ(sheet->messages()[1].text, QStringLiteral("Try the practice field."));
    ASSERT_EQ(chatPeer.requests().size(), 1);
    // The request begins with the player's state, so only its end is compared with the question.
    EXPECT_TRUE(chatPeer.requests()[0].lastContent().endsWith(QStringLiteral("Recommend a hunting zone that fits my level.")));
}

TEST_F(AiChatSheetTest, turningTheVoiceOffStopsTheCompanion) {
    AiChatSheet* sheet = open();
    // Keeps the playback from finishing, so the controller is still speaking when the switch is
    // turned off. Otherwise the return to idle would prove nothing.
    speech.holdPlayback = true;
    auto speaking = voice.speak(QStringLiteral("긴 설명"));
    pump();
    ASSERT_EQ(voice.state().value(), ElumaVoiceState::speaking);
    sheet->findChild<QAbstractButton*>(QStringLiteral("aiChatVoiceSwitch"))->setChecked(false);
    pump();
    EXPECT_EQ(speech.ttsStops, 1);
    EXPECT_EQ(voice.state().value(), ElumaVoiceState::idle);
    EXPECT_FALSE(AiChatSheet::chatVoiceEnabled().value());
}

TEST_F(AiChatSheetTest, signedOutShowsOnlyTheNotice) {
    AiChatSheet* sheet = open(QStringLiteral("fr"), false);
    auto* notice = sheet->findChild<QLabel*>(QStringLiteral("aiChatPlaceholder"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QStringLiteral("Sign in to use the AI guide."));
    // The input field still exists when signed out; it is only hidden, so input() can be used
    // here.
    EXPECT_FALSE(sheet->input()->isVisible());
}

TEST_F(AiChatSheetTest, closingTheSheetUnregistersIt) {
    open();
    ASSERT_TRUE(hud::VoiceUiRegistry::hasOpenSheet());
    EXPECT_TRUE(hud::VoiceUiRegistry::closeTop());
    pump();
    // Closing takes time after closeTop() has returned true, so the test waits until the registry
    // no longer lists the sheet.
    waitUntil([] { return !hud::VoiceUiRegistry::hasOpenSheet(); });
    EXPECT_FALSE(hud::VoiceUiRegistry::hasOpenSheet());
}

TEST_F(AiChatSheetTest, screenshotsInFourLanguages) {
    for (const QString& lang : {QStringLiteral("en"), QStringLiteral("ko"), QStringLiteral("ja"), QStringLiteral("zh")}) {
        AiChatSheet* sheet = open(lang);
        sheet->pickGuide(QStringLiteral("gear_vector"));
        pump();
        save(QStringLiteral("ai_chat_sheet"), lang);
        // Each sheet is closed before the next one opens. open() looks the sheet up by object name
        // and could otherwise return the one from the previous language.
        navigator->pop();
        pump();
        showing.clear();
    }
}

TEST(ChatTime, showsTheDayOnlyForOtherDays) {
    const QDateTime now(QDate(2026, 12, 14), QTime(21, 30));
    EXPECT_EQ(formatChatTime(QDateTime(QDate(2026, 12, 14), QTime(9, 5)).toMSecsSinceEpoch(), now.toMSecsSinceEpoch()),
              QStringLiteral("09:05"));
    // The calendar day decides, not the hours passed: 23:59 the evening before is less than 22
    // hours before 21:30, yet the day is shown.
    EXPECT_EQ(formatChatTime(QDateTime(QDate(2026, 12, 13), QTime(23, 59)).toMSecsSinceEpoch(), now.toMSecsSinceEpoch()),
              QStringLiteral("12/13 23:59"));
}

TEST(GuideTexts, pickTheLanguageElseEnglish) {
    EXPECT_EQ(guideLabel(QStringLiteral("potion_run"), QStringLiteral("ja")), QStringLiteral("ダッシュ"));
    EXPECT_EQ(guideLabel(QStringLiteral("potion_run"), QStringLiteral("fr")), QStringLiteral("Running"));
    // A fixed item has no question to send, so guideQuestion() is empty for it. An unknown id
    // gives an empty answer, without the English fallback used for an unknown language.
    EXPECT_EQ(guideQuestion(QStringLiteral("zone_all"), QStringLiteral("ko")), QString());
    EXPECT_EQ(guideAnswer(QStringLiteral("nope"), QStringLiteral("ko")), QString());
}

}  // namespace

// The AI guide reached from the group chat's "AI" tab in the application's real root over the local
// stack, with the application's own services: a typed question goes to the chat-completion service the
// game server names and its answer shows in the guide.
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "chat_completion/chat_completion_peer.h"
#include "features/ai_chat/ai_chat_sheet.h"
#include "root_game_fixture.h"
#include "services/voice/deepseek_config.h"
#include "services/voice/speech_model_pins.h"
#include "shell/app_services.h"
#include "storage/in_memory_key_value_store.h"

namespace {

using page_test::RootGame;
using testpeers::ChatReply;

constexpr const char* kServiceKey = "sk-guide-7c21";

/// The application's process-wide services with the companion, as start-up makes them (once per
/// process), without their background start.
void startGuideServices() {
    static storage::InMemoryKeyValueStore secure;
    static storage::InMemoryKeyValueStore preferences;
    static QTemporaryDir support;
    app::AppServices& services = app::AppServices::ensure(QStringLiteral(VIRNAK_ASSET_DIR), secure);
    services.createCompanion(app::CompanionServices::Dependencies{
        services.audioEngine, services.audio, preferences, services.scheduler, services.clock,
        QUrl(QStringLiteral("http://127.0.0.1:9")), support.path(), QStringLiteral(VIRNAK_ASSET_DIR),
        voice::SpeechModelPins{}, false, false, QStringLiteral("en")});
}

/// The root with the application's services and a chat-completion service on loopback.
class RootAiGuide : public RootGame {
protected:
    void SetUp() override {
        startGuideServices();
        ASSERT_TRUE(service.listen());
        service.setApiKey(QString::fromLatin1(kServiceKey));
        RootGame::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The settings the game server names: asked for when the guide first needs them; taken as they
        // are here too, for a process that loaded them in an earlier case.
        const std::string settings = R"({"ok":true,"enabled":true,"apiKey":")" + std::string(kServiceKey) +
                                     R"(","model":"peer-chat","endpoint":")" + service.baseUrl().toStdString() + R"("})";
        peer_.inject("deepseek_config", game_server_peer::InjectedFailure::reply(settings), -1);
        companion::DeepseekConfig::instance().applyReply(QString::fromStdString(settings));
    }
    void TearDown() override {
        // Later cases of this process find the service turned off, as the peer answers by default.
        if (companion::DeepseekConfig::hasInstance())
            companion::DeepseekConfig::instance().applyReply(QStringLiteral(R"({"ok":true,"enabled":false})"));
        RootGame::TearDown();
    }

    companion::AiChatSheet* guide() const {
        return dynamic_cast<companion::AiChatSheet*>(visible(QStringLiteral("aiChatSheet")));
    }

    testpeers::ChatCompletionPeer service;
};

TEST_F(RootAiGuide, aQuestionTypedInTheGuideOpenedFromTheChatsAiTabIsAnswered) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page, nullptr);
    service.enqueue(ChatReply::text(QStringLiteral("Hunt at the practice field first.")));

    click(visible(QStringLiteral("hud-chat")));
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("chatTabs")) != nullptr; }));
    QWidget* tabs = visible(QStringLiteral("chatTabs"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(tabs->width() * 9 / 10, tabs->height() / 2));  // "AI", the fifth
    ASSERT_TRUE(waitReal([&] { return guide() != nullptr; })) << "the guide opens";
    EXPECT_TRUE(waitReal([&] { return visible(QStringLiteral("groupChatSheet")) == nullptr; })) << "the chat closed";

    const QString question = QStringLiteral("Where should I hunt at my level?");
    guide()->input()->setPlainText(question);
    click(guide()->findChild<QWidget*>(QStringLiteral("aiChatSend")));
    ASSERT_TRUE(waitReal([&] { return guide() && guide()->messages().size() == 2; }))
        << (guide() ? guide()->messages().size() : -1);
    EXPECT_EQ(guide()->messages()[0].text, question);
    EXPECT_TRUE(guide()->messages()[0].isUser());
    EXPECT_EQ(guide()->messages()[1].text, QStringLiteral("Hunt at the practice field first."));
    EXPECT_FALSE(guide()->messages()[1].isUser());
    // The companion's narration may ask the same service for a translation; the question goes once.
    int asked = 0;
    for (const auto& request : service.requests()) {
        if (!request.lastContent().endsWith(question)) continue;
        ++asked;
        EXPECT_EQ(request.authorization, QStringLiteral("Bearer ") + QLatin1String(kServiceKey));
    }
    EXPECT_EQ(asked, 1);
    // The answer shows as the guide's bubble.
    EXPECT_TRUE(waitReal([&] {
        for (QWidget* bubble : guide()->findChildren<QWidget*>(QStringLiteral("modelBubble")))
            if (bubble->isVisible()) return true;
        return false;
    }));
}

}  // namespace

// The shipped narration rules spoken in each display language: Korean as written, the other three as
// the chat-completion service translates them, here the local stack's peer as local play runs it.
#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include "chat_fixture.h"
#include "chat_completion/narration_translation.h"
#include "scripted_speech.h"
#include "services/narration/narration_bubble.h"
#include "services/narration/narration_config.h"
#include "services/narration/narration_controller.h"
#include "services/voice/eluma_voice_controller.h"
#include "storage/in_memory_key_value_store.h"

namespace {

using namespace companion;

// Adjacent literals are joined at compile time, so the build must define VIRNAK_ASSET_DIR as a
// string literal.
const QString kShippedRules = QStringLiteral(VIRNAK_ASSET_DIR "/assets/config/narration.yaml");

// A file that can't be opened yields empty bytes, not an error.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A player named Mina at level 7 with 40 HP potions.
class PlayerGame final : public NarrationGame {
public:
    // The same context is returned on both entries of a character, so the difference between the
    // first greeting and the welcome back can't come from here. Level 7 and the 40 potions
    // reappear in the expected lines.
    NarrationContext buildNarrationContext() const override {
        NarrationContext context;
        context.values = {{QStringLiteral("name"), QStringLiteral("Mina")},
                          {QStringLiteral("level"), qint64(7)},
                          {QStringLiteral("potion_hp"), qint64(40)}};
        context.flags = {QStringLiteral("inventory_ready"), QStringLiteral("any_potion_low")};
        return context;
    }
    void setPlayerGoal(const QString&, const std::optional<QString>&) override {}
};

// Looks for precomposed syllables only, U+AC00 to U+D7A3; single Korean letters outside that block
// don't count.
bool hasHangul(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) return true;
    return false;
}

class ShippedNarration : public companion_test::ChatServiceTest {
protected:
    void SetUp() override {
        ChatServiceTest::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function, so this one has
        // to stop by itself.
        if (HasFatalFailure()) return;
        chatPeer.setResponder(testpeers::ruleBasedReply);  // as local play runs the peer
        loadSettings();
        // When this fails, GoogleTest skips the test body, so spokenOnEntering() can't reach an
        // empty `narration`.
        ASSERT_TRUE(settings.enabled());
        narration.emplace(NarrationController::Dependencies{
            voice, bubble, preferences, scheduler, systemClock, assistantOn, network, kShippedRules, support.path(),
            QUrl(QStringLiteral("http://127.0.0.1:9")), false, [] { return false; }, [this] { return &game; }});
    }

    /// Enters the game as `characterId` and waits for the line spoken.
    QString spokenOnEntering(const QString& characterId) {
        // Without this, the wait below would end at once on the line of the previous entry.
        speech.spoken.clear();
        auto entering = narration->onGameEnter(characterId, game);
        waitUntil([&] { return !speech.spoken.isEmpty(); });
        // value(0) gives an empty string if nothing was spoken, so the caller's comparison fails
        // instead of indexing out of range.
        return speech.spoken.value(0);
    }

    QTemporaryDir support;
    companion_test::ScriptedSpeech speech;
    storage::InMemoryKeyValueStore preferences;
    base::ValueNotifier<bool> assistantOn{true};
    ElumaVoiceController voice{{speech, preferences, scheduler, systemClock, assistantOn, QStringLiteral("ko")}};
    NarrationBubble bubble{scheduler};
    PlayerGame game;
    // Optional because it is built in SetUp(), after the settings are loaded. Declared last, it is
    // destroyed before the voice, bubble and game it was given.
    std::optional<NarrationController> narration;
};

// Each character enters twice: the first entry must give the greeting and the second the welcome
// back.
TEST_F(ShippedNarration, theGreetingsAreSpokenInEachDisplayLanguage) {
    const struct {
        const char* lang;
        const char* first;
        const char* back;  // the welcome back with the potion reminder of its sub-rule
    } cases[] = {
        {"ko", "Mina, 반가워! 나는 eluma야. 마이크 버튼을 누르고 말을 걸면 사냥을 도와줄게.",
         "Mina, 다시 왔구나! 지금 레벨 7이야. HP 물약이 40개 남았어. 사냥 전에 채워 두자."},
        {"en", "Nice to meet you, Mina! I'm Eluma. Press the mic button and talk to me, and I'll help you hunt.",
         "Welcome back, Mina! You're level 7 now. You have 40 HP potions left. Let's stock up before hunting."},
        {"ja", "Mina、はじめまして！私はEluma。マイクボタンを押して話しかけてくれたら、狩りを手伝うね。",
         "Mina、おかえり！今はレベル7だよ。HPポーションが残り40個だよ。狩りの前に補充しておこう。"},
        {"zh", "Mina，很高兴见到你！我是Eluma。按下麦克风按钮跟我说话，我就会帮你狩猎。",
         "Mina，欢迎回来！你现在是7级。HP药水只剩40瓶了。狩猎前先补充一下吧。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        voice.setGameLang(QString::fromLatin1(c.lang));
        // A separate id per language makes each character new to the narration; with a shared id,
        // the second language would no longer start from a first meeting.
        const QString character = QStringLiteral("hunter-") + QLatin1String(c.lang);
        EXPECT_EQ(spokenOnEntering(character), QString::fromUtf8(c.first)) << diagnostics().toStdString();
        EXPECT_EQ(spokenOnEntering(character), QString::fromUtf8(c.back));
    }
}

/// Every line of the shipped rules, with values filled in, has its translation at the local service.
TEST(ShippedNarrationLines, everyLineHasItsTranslationInTheOtherLanguages) {
    const NarrationConfig rules = NarrationConfig::parse(fileBytes(kShippedRules));
    ASSERT_TRUE(rules.warnings.isEmpty()) << rules.warnings.join('\n').toStdString();
    NarrationContext values;
    // size() is read before the insert, so the names get V0 to V4 in order. The markers contain no
    // Hangul and none is part of another; from ten names on, V1 would also match inside V10.
    for (const char* name : {"name", "level", "potion_hp", "hp_percent", "required_level"})
        values.values.insert(QLatin1String(name), QStringLiteral("V%1").arg(values.values.size()));
    // std::get throws if the value is not a string, which holds here because only strings were
    // inserted above.
    const auto text = [](const NarrationValue& value) { return std::get<QString>(value); };
    QStringList lines;
    for (const NarrationRule& rule : rules.rules) {
        // A line that can't be filled in becomes an empty string and stays in the list, so it
        // still goes through the checks below.
        lines << substitute(rule.say, values).value_or(QString());
        for (const NarrationRule& sub : rule.subRules) lines << substitute(sub.say, values).value_or(QString());
    }
    for (const QString& line : lines) {
        for (const char* target : {"English", "Japanese", "Simplified Chinese"}) {
            const auto translated = testpeers::translateNarrationLine(line, QLatin1String(target));
            // Fatal, because the checks after it dereference the result.
            ASSERT_TRUE(translated.has_value()) << target << ": " << line.toStdString();
            EXPECT_FALSE(hasHangul(*translated)) << target << ": " << translated->toStdString();
            // Only values present in the Korean line are required in the translation, since a rule
            // need not use all five.
            for (const NarrationValue& value : values.values)
                if (line.contains(text(value))) EXPECT_TRUE(translated->contains(text(value))) << translated->toStdString();
        }
    }
    // An unknown sentence must have no translation, which shows that the passes above don't come
    // from a fallback answer.
    EXPECT_FALSE(testpeers::translateNarrationLine(QStringLiteral("처음 보는 문장이야."), QStringLiteral("English")));
}

}  // namespace

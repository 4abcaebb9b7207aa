/*
 * Checks the NPC table and the functions that turn an NPC id into a name, a greeting and a voice
 * number. Texts exist in Korean and English, chosen by a language code. Without a code, the name
 * follows currentUiLang(), which asks the callback installed with setUiLangSource(). That callback
 * outlives a single test, so the fixture removes it after each one.
 */
#include "game_data/npc_catalog.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace catalogs {
namespace {

/// Restores the default (no screen yet) after each case.
class NpcCatalogTest : public ::testing::Test {
protected:
    // The last test installs a lambda that refers to its own local variables. Left in place, it
    // would be called after they are gone.
    void TearDown() override { setUiLangSource({}); }
};

TEST_F(NpcCatalogTest, sixCharactersByCatalogId) {
    QList<int> ids;
    QStringList keys;
    for (const NpcDef& npc : kNpcCatalog) {
        ids << npc.id;
        keys << QString::fromLatin1(npc.key);
    }
    EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(keys, (QStringList{"oskel", "jackie", "pete", "vangar", "swat", "astra"}));
}

TEST_F(NpcCatalogTest, namesAndGreetingsInKoreanOrEnglish) {
    EXPECT_EQ(npcDisplayName(3, "ko"), "피트");
    EXPECT_EQ(npcDisplayName(3, "en"), "Pete");
    EXPECT_EQ(npcDisplayName(1, "ko"), "Oskel");
    EXPECT_EQ(npcGreeting(5, "ko"), "안녕, 나는 스왓이야. 무엇을 도와 줄까?");
    EXPECT_EQ(npcGreeting(5, "en"), "Hi, I'm Swat. How can I help you?");
    // Only the exact code "ko" selects Korean. Other case, a leading space or an empty code gives
    // English.
    for (const QString& lang : {QString("ja"), QString("zh"), QString("KO"), QString(" ko"), QString()}) {
        SCOPED_TRACE(lang.toStdString());
        EXPECT_EQ(npcDisplayName(6, lang), "Astra");
        EXPECT_EQ(npcGreeting(6, lang), "Hi, I'm Astra. How can I help you?");
    }
}

TEST_F(NpcCatalogTest, idsWithoutRowGetGenericTexts) {
    for (int id : {0, 7, -1, 255}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(npcDisplayName(id, "ko"), "NPC");
        EXPECT_EQ(npcDisplayName(id, "en"), "NPC");
        EXPECT_EQ(npcGreeting(id, "ko"), "안녕, 무엇을 도와 줄까?");
        EXPECT_EQ(npcGreeting(id, "ja"), "Hi, how can I help you?");
        // The fallback voice 4 is also the voice of NPC 1, so a voice number does not show whether
        // the id had a row.
        EXPECT_EQ(npcVoiceSid(id), 4);
    }
}

TEST_F(NpcCatalogTest, voicesAreNotInCatalogOrder) {
    const int expected[] = {4, 2, 6, 7, 8, 0};
    // Ids start at 1 and the array at 0: id 5 reads expected[4], which is 8.
    for (int id = 1; id <= 6; ++id) EXPECT_EQ(npcVoiceSid(id), expected[id - 1]) << id;
}

TEST_F(NpcCatalogTest, currentUiLangIsKoreanOnlyForAKoreanScreen) {
    EXPECT_EQ(currentUiLang(), "en");
    EXPECT_EQ(npcDisplayName(2), "Jackie");

    l10n::Lang screen = l10n::Lang::Ko;
    bool screenBuilt = false;
    // The lambda reads both locals at each call, so changing them below takes effect without
    // installing it again. An empty result counts as English.
    setUiLangSource([&]() -> std::optional<l10n::Lang> {
        if (!screenBuilt) return std::nullopt;
        return screen;
    });
    EXPECT_EQ(currentUiLang(), "en");
    screenBuilt = true;
    EXPECT_EQ(currentUiLang(), "ko");
    EXPECT_EQ(npcDisplayName(2), "재키");
    for (l10n::Lang other : {l10n::Lang::En, l10n::Lang::Ja, l10n::Lang::Zh}) {
        screen = other;
        EXPECT_EQ(currentUiLang(), "en");
        EXPECT_EQ(npcDisplayName(2), "Jackie");
    }
}

}  // namespace
}  // namespace catalogs

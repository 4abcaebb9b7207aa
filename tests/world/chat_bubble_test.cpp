/*
 * Checks the speech bubble: how its box is sized from the wrapped text, that markup stays literal,
 * and how long it lives. Sizing needs only a constructed bubble, while lifetime needs one added to
 * the world and stepped. The lifetime is class-wide state that a bubble copies as it loads, so a
 * later change reaches only bubbles loaded afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "world/render/chat_bubble_component.h"
#include "world_actors_fixture.h"

namespace game {
namespace {

class ChatBubbleTest : public ::testing::Test, public testing::ActorFixture {
protected:
    // The class-wide lifetime outlives a test, so a value applied in one would otherwise leak into
    // the next.
    void TearDown() override { ChatBubbleComponent::resetBubbleLifetimeForTesting(); }
    ChatBubbleComponent* bubble(const QString& text) {
        return game.world().add(std::make_unique<ChatBubbleComponent>(text, QPointF(0, 0)));
    }
    // Compares addresses without reading through b, so it may be asked about a bubble already
    // destroyed.
    bool alive(ChatBubbleComponent* b) {
        for (const auto& c : game.world().children())
            if (c.get() == b) return true;
        return false;
    }
};

TEST_F(ChatBubbleTest, aShortMessageGivesABoxSixPixelsWiderThanItsTextOnOneLine) {
    ChatBubbleComponent b(QStringLiteral("hi"), QPointF(0, 0));
    EXPECT_EQ(b.lineCount(), 1);
    EXPECT_EQ(b.textWidth(), ChatBubbleComponent::_measureWidth(QStringLiteral("hi")));
    EXPECT_LT(b.textWidth(), 40);
    EXPECT_EQ(b.textWidth(), std::ceil(b.textWidth()));
    EXPECT_DOUBLE_EQ(b.size().width(), b.textWidth() + 6);
    // One line: 11.5 * 1.15 = 13.225, plus 18 gives 31.225.
    EXPECT_DOUBLE_EQ(b.size().height(), 11.5 * 1.15 + 18);
    EXPECT_EQ(b.anchor(), QPointF(0.5, 1.0));
    EXPECT_EQ(b.priority(), 1000);
}

TEST_F(ChatBubbleTest, aLongMessageWrapsAt200PixelsAndGrowsByALinePerLine) {
    const QString longText = QStringLiteral("the reactor core by the river is full of scrap crawlers tonight, bring potions");
    ChatBubbleComponent b(longText, QPointF(0, 0));
    EXPECT_GT(b.lineCount(), 1);
    EXPECT_LE(b.textWidth(), 200);
    EXPECT_GT(b.textWidth(), 150);
    EXPECT_DOUBLE_EQ(b.size().height(), b.lineCount() * 11.5 * 1.15 + 18);
    // One unbreakable run is cut anywhere rather than overflowing.
    ChatBubbleComponent run(QString(80, QLatin1Char('W')), QPointF(0, 0));
    EXPECT_LE(run.textWidth(), 200);
    EXPECT_GT(run.textWidth(), 180);
    EXPECT_GT(run.lineCount(), 1);
}

TEST_F(ChatBubbleTest, markupInAMessageIsShownAsText) {
    const QString markup = QStringLiteral("<b>hi</b>");
    ChatBubbleComponent b(markup, QPointF(0, 0));
    EXPECT_EQ(b.text(), markup);
    // Read as rich text, the tags would vanish and the width would be about that of hi alone.
    EXPECT_GT(b.textWidth(), ChatBubbleComponent::_measureWidth(QStringLiteral("hi")) + 10);
}

TEST_F(ChatBubbleTest, aBubblePopsInAndLivesTheLifetimeItLoadedWith) {
    EXPECT_EQ(ChatBubbleComponent::bubbleLifetimeSec(), 8.0);
    ChatBubbleComponent* first = bubble(QStringLiteral("one"));
    game.updateTree(0);  // loads it: the pop-in starts from 0.82
    EXPECT_EQ(first->lifetime(), 8.0);
    EXPECT_DOUBLE_EQ(first->scale().x(), 0.82);
    run(0.2);
    EXPECT_DOUBLE_EQ(first->scale().x(), 1.0);

    ChatBubbleComponent::applyWelcomeBubbleLifetime(5);
    ChatBubbleComponent* second = bubble(QStringLiteral("two"));
    step();
    EXPECT_EQ(second->lifetime(), 5.0);
    // Neither zero nor a missing value replaces the lifetime in force, which stays 5.
    ChatBubbleComponent::applyWelcomeBubbleLifetime(0);
    ChatBubbleComponent::applyWelcomeBubbleLifetime(std::nullopt);
    EXPECT_EQ(ChatBubbleComponent::bubbleLifetimeSec(), 5.0);

    run(4.9);
    EXPECT_TRUE(alive(second));
    run(0.2);
    EXPECT_FALSE(alive(second));
    EXPECT_TRUE(alive(first));  // keeps its 8 s
    // The first bubble has then run about 8.3 s in all, past its 8.
    run(3);
    EXPECT_FALSE(alive(first));
}

}  // namespace
}  // namespace game

// The onboarding topic card's motion on real widgets and the manual clock: the next card rises and
// its top-right slot cross-fades to the "NEXT" chip; under reduced motion both happen at once.
#include <QGraphicsOpacityEffect>
#include <gtest/gtest.h>

#include "base/manual_clock.h"
#include "features/game/sheets/onboarding_parts.h"
#include "ui/motion.h"

namespace {

using onboarding_texts::ObTopic;
using sheets::OnboardCard;
using sheets::TopicState;

class OnboardCardMotion : public ::testing::Test {
protected:
    void SetUp() override { ui::Motion::setTimeSource(clock, clock); }
    void TearDown() override {
        card.reset();
        ui::Motion::setReducedOverride(std::nullopt);
        ui::Motion::resetTimeSource();
    }
    void make(bool reduced) {
        ui::Motion::setReducedOverride(reduced);
        card = std::make_unique<OnboardCard>(ObTopic::mission, pulse, l10n::Lang::En, nullptr);
        card->resize(170, 174);
        card->show();
    }
    /// Runs the clock past an animation of `ms` (the animation steps on a fixed frame).
    void runPast(int ms) { clock.advance(ms + 2 * ui::Motion::kStepMs); }
    /// The opacity the slot's content is drawn at (1 without an effect).
    static double opacityOf(const QWidget* widget) {
        const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    }
    /// The earlier slot content still fading out, if any.
    QWidget* fadingChevron() const {
        for (QWidget* child : card->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child != card->slot() && child->isVisible() && child->graphicsEffect() && child->objectName().isEmpty())
                return child;
        return nullptr;
    }

    base::ManualClock clock;
    double pulse = 0;
    std::unique_ptr<OnboardCard> card;
};

TEST_F(OnboardCardMotion, theNextCardRisesAndItsChipFadesIn) {
    make(false);
    const double full = 174 * OnboardCard::kLiftShare;
    ASSERT_EQ(card->slot()->objectName(), QStringLiteral("onboarding-card-mission-unread"));
    EXPECT_EQ(card->liftPx(), 0);

    card->setState(TopicState::next);
    EXPECT_EQ(card->slot()->objectName(), QStringLiteral("onboarding-card-mission-next"));
    clock.advance(OnboardCard::kSlotFadeMs / 2);
    EXPECT_GT(card->liftPx(), 0);
    EXPECT_LT(card->liftPx(), full);
    const double chip = opacityOf(card->slot());
    EXPECT_GT(chip, 0.2);
    EXPECT_LT(chip, 0.8);
    QWidget* chevron = fadingChevron();
    ASSERT_NE(chevron, nullptr) << "the chevron fades out under the chip";
    EXPECT_NEAR(opacityOf(chevron), 1 - chip, 1e-9);

    runPast(OnboardCard::kLiftMs);
    EXPECT_DOUBLE_EQ(card->liftPx(), full);
    EXPECT_EQ(opacityOf(card->slot()), 1.0);
    EXPECT_EQ(fadingChevron(), nullptr);

    // Read: the card settles back down.
    card->setState(TopicState::read);
    runPast(OnboardCard::kLiftMs);
    EXPECT_EQ(card->liftPx(), 0);
}

TEST_F(OnboardCardMotion, aSecondChangeDuringTheFadeEndsTheFirst) {
    make(false);
    card->setState(TopicState::next);
    clock.advance(OnboardCard::kSlotFadeMs / 2);
    card->setState(TopicState::read);
    EXPECT_EQ(card->slot()->objectName(), QStringLiteral("onboarding-card-mission-read-slot"));
    runPast(OnboardCard::kSlotFadeMs);
    EXPECT_EQ(fadingChevron(), nullptr);
    EXPECT_EQ(opacityOf(card->slot()), 1.0);
    EXPECT_EQ(card->findChildren<QWidget*>(QStringLiteral("onboarding-card-mission-next")).size(), 0);
}

TEST_F(OnboardCardMotion, underReducedMotionBothAreInstant) {
    make(true);
    card->setState(TopicState::next);
    EXPECT_DOUBLE_EQ(card->liftPx(), 174 * OnboardCard::kLiftShare);
    EXPECT_EQ(opacityOf(card->slot()), 1.0);
    EXPECT_EQ(fadingChevron(), nullptr);
}

}  // namespace

// The selected player's overflow menu on the game page over the local stack: blocking a player heard
// in the zone chat goes through the chat controller to the game-server peer, and the notice tells
// whether the server took the block.
#include <QAbstractButton>

#include "features/game/hud/game_hud_overlay.h"
#include "features/game/hud/selected_player_bar.h"
#include "page_stack_fixture.h"

namespace {

using page_test::PageStackTest;
using testing_support::runTask;

class PartyOnPage : public PageStackTest {
protected:
    /// Opens the page with the HUD the program puts over the game and runs until the world shows.
    game::GamePage* enterZone() {
        std::shared_ptr<game::GamePageDeps> deps = makeDeps();
        deps->overlays = game::hostedOverlays();
        game::GamePage* page = openPage(deps);
        const bool shown = runUntil([&] {
            game::IsoHuntGame* g = page->game();
            return connected() && g && g->player() && g->selfState();
        });
        EXPECT_TRUE(shown) << page->statusLine().toStdString();
        return page;
    }
    QString snack() const {
        QWidget* bar = navigator->currentSnackBar();
        return bar ? bar->accessibleName() : QString();
    }
};

TEST_F(PartyOnPage, blockingSaysBlockedOnlyWhenTheServerTookTheBlock) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page->game(), nullptr);
    game::IsoHuntGame& g = *page->game();
    auto* overlay = dynamic_cast<hud::GameHudOverlay*>(page->findChild<QWidget*>(QStringLiteral("hudOverlay")));
    ASSERT_NE(overlay, nullptr);
    // Another account on the game server, the one the zone chat line names.
    const std::string token = game_server_peer::GameServerPeer::unsignedIdentityToken(
        "bora-uid", "demo-virnak", QDateTime::currentSecsSinceEpoch() + 3600);
    const auto bora = runTask(client_->authenticateCustom(
        QStringLiteral("bora-uid"), true, {{QStringLiteral("id_token"), QString::fromStdString(token)}}));
    ASSERT_TRUE(bora.ok());

    const struct {
        QString accountId;
        QString notice;
    } cases[] = {
        {bora.value().userId(), QStringLiteral("Blocked Bora")},
        {QStringLiteral("no-such-account"), QStringLiteral("Couldn't block the player. Try again shortly.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accountId.toStdString());
        navigator->clearSnackBars();
        zonePeer->sendLine(QStringLiteral("CHAT 99 %1 Bora hello").arg(c.accountId));
        ASSERT_TRUE(run(2000, [&] {
            const auto heard = g.chatPcInfo(99);
            return heard && heard->userId == c.accountId;
        })) << "the chat line names the account";
        g.selectRemotePc(99, QStringLiteral("Bora"));
        pump();
        hud::SelectedPlayerBar& bar = *overlay->selectedPlayerBar();
        QTest::mouseClick(bar.moreButton(), Qt::LeftButton);
        pump();
        ASSERT_NE(bar.openMenu(), nullptr);
        QAbstractButton* block = bar.openMenu()->entryButtons().front();
        ASSERT_EQ(block->accessibleName(), QStringLiteral("Block"));
        QTest::mouseClick(block, Qt::LeftButton);
        EXPECT_TRUE(waitReal([&] { return snack() == c.notice; })) << snack().toStdString();
        EXPECT_FALSE(g.selectedPc.value());
    }
    const std::vector<std::string> blocked{bora.value().userId().toStdString()};
    EXPECT_EQ(peer_.blockedBy(session->userId().toStdString()), blocked);
}

}  // namespace

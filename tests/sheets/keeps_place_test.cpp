// Sheets that rebuild on every update keep the reader's scroll place: the gear sheet across an inventory
// update and its banner coming and going, the trade overlay across the server's echo of an offer.
#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "features/game/sheets/gear_sheet.h"
#include "features/game/sheets/trade_overlay.h"
#include "gear_desk.h"
#include "sheets_fixture.h"
#include "trade_desk.h"

namespace {

using sheets::GearSheet;
using sheets::TradeOverlay;

class KeepsPlaceTest : public sheets_test::SheetsTest {
protected:
    void SetUp() override {
        SheetsTest::SetUp();
        peer.setCommandHandler([this](const zonepeer::PeerClient& c, const QStringList& t) {
            if (t.first().startsWith(QLatin1Char('T'))) {
                trade.onCommand(c, t);
                return;
            }
            for (const QString& line : gear.onCommand(t)) peer.sendLine(line, c);
        });
        connect(alice, QStringLiteral("alice"));
        connect(bob, QStringLiteral("bob"));
        for (sheets_test::Client* c : {&alice, &bob}) sheets_test::bindTradeHooks(*c);
        // Enough helmets for the Armor tab and enough gear for the trade list to scroll.
        for (const char* id : {"scout_helmet", "signal_helmet", "phase_helmet", "mirage_helmet", "spectre_helmet",
                               "field_boots", "reinforced_boots", "titan_boots", "aegis_boots", "vital_boots",
                               "phase_cloak", "graphene_cloak", "servo_gloves", "arc_gauntlets", "servo_pants",
                               "flux_pants", "gyro_pants", "kinetic_pants"})
            gear.items[QLatin1String(id)] = 1;
        sendInventory();
        peer.sendLine(QStringLiteral("INV 0 5 0 - - - - 0 - - - - -"), peerClient(QStringLiteral("bob")));
        ASSERT_TRUE(waitFor([&] { return bob.game->inventory.value().ready; }));
    }
    void sendInventory() {
        const int before = alice.game->inventory.value().revision;
        peer.sendLine(gear.inv(), peerClient(QStringLiteral("alice")));
        ASSERT_TRUE(waitFor([&] { return alice.game->inventory.value().revision > before; }));
    }

    /// Opens the gear sheet on its Armor tab; its scroll area.
    QScrollArea* openArmorTab() {
        showing.emplace(sheets::showGearPaperdollSheet(*navigator, *alice.game, l10n::Lang::En));
        pump();
        auto* sheet = find<GearSheet>(QStringLiteral("gearSheet"));
        if (sheet == nullptr) return nullptr;
        sheet->selectSection(GearSheet::Section::armor);
        pump();
        return sheet->findChild<QScrollArea*>(QStringLiteral("gearSheetScroll"));
    }
    GearSheet* sheet() const { return find<GearSheet>(QStringLiteral("gearSheet")); }
    /// Taps an unworn helmet: the sheet shows its banner and the server echoes the new inventory.
    void tapHelmet(const char* id) {
        const int before = alice.game->inventory.value().revision;
        QWidget* tile = sheet()->findChild<QWidget*>(QStringLiteral("gearTile_") + QLatin1String(id));
        ASSERT_NE(tile, nullptr);
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(waitFor([&] { return alice.game->inventory.value().revision > before; }));
    }

    /// Opens a trade with Bob and shows Alice's gear list; its scroll area.
    QScrollArea* openTradeGearList() {
        overlay = new TradeOverlay(*alice.game, l10n::Lang::En, top());
        alice.game->onTradeRequest(peerClient(QStringLiteral("bob")).sid);
        if (!waitFor([&] { return bob.game->incomingTradeRequest.value().has_value(); })) return nullptr;
        bob.game->onTradeAccept(peerClient(QStringLiteral("alice")).sid);
        if (!waitFor([&] { return alice.game->trade.value().has_value(); })) return nullptr;
        overlay->selectTab(1);
        pump();
        return overlay->card()->findChild<QScrollArea*>(QStringLiteral("tradeGearList"));
    }
    /// Offers one more of a gear item by its row's plus button; waits for the server's echo.
    void offerGear(const char* id) {
        QWidget* row = overlay->card()->findChild<QWidget*>(QStringLiteral("tradeRow_") + QLatin1String(id));
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row->findChild<QAbstractButton*>(QStringLiteral("tradePlus")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return alice.game->trade.value()->own.gear.count(QLatin1String(id)) == 1; }));
    }
    /// The scroll area the overlay shows now (the card is rebuilt on every echo).
    QScrollArea* tradeGearList() const { return overlay->card()->findChild<QScrollArea*>(QStringLiteral("tradeGearList")); }

    sheets_test::GearDesk gear;
    sheets_test::TradeDesk trade{peer};
    sheets_test::Client alice;
    sheets_test::Client bob;
    std::optional<QCoro::Task<>> showing;
    TradeOverlay* overlay = nullptr;
};

TEST_F(KeepsPlaceTest, aRebuildKeepsTheScrollPlace) {
    struct Case {
        const char* name;
        /// Opens the screen; its scroll area.
        std::function<QScrollArea*()> open;
        /// What rebuilds the screen.
        std::function<void()> rebuild;
        /// The scroll area on screen afterwards.
        std::function<QScrollArea*()> scroll;
    };
    const auto gearScroll = [&] { return sheet()->findChild<QScrollArea*>(QStringLiteral("gearSheetScroll")); };
    const Case cases[] = {
        {"gear sheet: inventory update", [&] { return openArmorTab(); },
         [&] {
             gear.items[QStringLiteral("scout_helmet")] = 2;
             sendInventory();
         },
         gearScroll},
        {"gear sheet: banner shown", [&] { return openArmorTab(); },
         [&] {
             tapHelmet("phase_helmet");
             ASSERT_FALSE(sheet()->toastText().isEmpty());
         },
         gearScroll},
        {"gear sheet: banner cleared",
         [&] {
             QScrollArea* scroll = openArmorTab();
             sheet()->toast(QStringLiteral("Phase Helmet · Equip"));
             pump();
             return scroll;
         },
         [&] {
             clock.advance(GearSheet::kToastMs);
             pump();
             ASSERT_TRUE(sheet()->toastText().isEmpty());
         },
         gearScroll},
        {"trade overlay: offer echo", [&] { return openTradeGearList(); }, [&] { offerGear("spectre_helmet"); },
         [&] { return tradeGearList(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QScrollArea* scroll = c.open();
        ASSERT_NE(scroll, nullptr);
        QScrollBar* bar = scroll->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 100) << "the content scrolls";
        const int place = bar->maximum() / 2;
        bar->setValue(place);
        const QWidget* bodyBefore = scroll->widget();
        c.rebuild();
        pump();
        QScrollArea* after = c.scroll();
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after->widget(), bodyBefore) << "the content was rebuilt";
        EXPECT_EQ(after->verticalScrollBar()->value(), place);

        // Back to no sheet and no trade for the next case.
        if (navigator->top() && navigator->top()->name() == QStringLiteral("gearSheet")) navigator->pop();
        if (overlay) alice.game->cancelTrade();
        waitFor([&] { return !alice.game->trade.value() && !bob.game->trade.value(); });
        delete overlay;
        overlay = nullptr;
        pump();
    }
}

}  // namespace

#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/lifetime.h"
#include "base/subscription.h"
#include "features/test_lab/test_lab_deps.h"
#include "state/game_server_replies.h"
#include "state/zone_session_state.h"

class QLabel;

namespace game {
class IsoHuntGame;
}
namespace game2d {
class GameView;
}

namespace test_lab {

/// A developer page that enters the lab's bot into a zone with a bare game object (the three basic
/// callbacks only) and, 1500 ms after the session is up, runs its scenario's script. A header shows
/// the scenario, the character and the session; the back button returns to the lab.
class TestScenarioPage : public QWidget {
public:
    TestScenarioPage(QString scenarioId, QString characterId, std::shared_ptr<TestLabDeps> deps,
                     QWidget* parent = nullptr);
    ~TestScenarioPage() override;

    const QString& scenarioId() const { return scenarioId_; }
    const QString& characterId() const { return characterId_; }
    QString scenarioTitle() const;
    QColor scenarioColor() const;
    game::IsoHuntGame* game() const { return game_.get(); }
    /// The status line as the header shows it.
    QString statusLine() const;
    bool injectScheduled() const { return injectScheduled_; }

    static constexpr std::int64_t kInjectDelayMs = 1500;

protected:
    /// The scenario's script, given the page's game object.
    virtual QCoro::Task<> runInject(game::IsoHuntGame& game) = 0;
    base::Scheduler& scheduler() const { return *deps_->scheduler; }
    zone::ZoneSessionController& zone() const { return *deps_->zone; }
    base::LifetimeGuard guard() const { return lifetime_.guard(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> bootstrap();
    void rebuild();
    QCoro::Task<> showKickDialog(zone::ZoneSessionKicked kicked);
    void leaveToLab();
    void layoutHeader();

    QString scenarioId_;
    QString characterId_;
    std::shared_ptr<TestLabDeps> deps_;
    std::optional<state::CharacterEnterTicket> ticket_;
    QString status_ = QStringLiteral("Calling character_enter RPC...");
    bool kickShown_ = false;
    bool injectScheduled_ = false;
    std::unique_ptr<game::IsoHuntGame> game_;
    game2d::GameView* gameView_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* header_ = nullptr;
    QWidget* back_ = nullptr;
    QLabel* characterLine_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    base::Subscription sessionListener_;
    base::Lifetime lifetime_;
};

/// The scenario page for a scenario id (the lab's ids), or none for any other id.
QWidget* buildScenarioPage(const QString& scenarioId, const QString& characterId, std::shared_ptr<TestLabDeps> deps);

}  // namespace test_lab

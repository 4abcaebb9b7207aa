#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/lifetime.h"
#include "features/test_lab/test_lab_deps.h"
#include "game_data/character.h"

class QLabel;
class QGridLayout;
class QVBoxLayout;

namespace test_lab {

/// One scripted scenario of the lab: its route segment, texts, icon glyph and colour.
struct TestScenarioMeta {
    QString id;
    QString title;
    QString description;
    QString icon;
    QColor color;
};

/// The five scenarios, in the lab's order.
const QList<TestScenarioMeta>& testScenarios();
/// The scenario with that id, or none.
std::optional<TestScenarioMeta> scenarioMeta(const QString& id);

/// The last-run line of a card: "🕒 HH:MM:SS (Ns ago)", minutes from 60 s, hours from 60 min.
QString formatLastRun(std::int64_t runAtMs, std::int64_t nowMs);

/// The bot: the first character of the list named exactly "bot_lab".
std::optional<character::Character> findBot(const QList<character::Character>& characters);

/// The developer screen "/test": the bot character and one card per scenario; a card opens the
/// scenario's page for the bot. The bot is created only when the developer asks for it, and the
/// reset deletes only a bot the lab created itself.
class TestLabPage : public QWidget {
public:
    TestLabPage(std::shared_ptr<TestLabDeps> deps, QWidget* parent = nullptr);

    /// Reads the character list again.
    QCoro::Task<> reload();
    QCoro::Task<> createBotCharacter();
    QCoro::Task<> resetBotCharacter();
    const std::optional<character::Character>& bot() const { return bot_; }

private:
    void showLoading(const QString& text);
    void showError(const QString& text);
    void showList(const QList<character::Character>& characters);
    void clearBody();
    QWidget* scenarioCard(const TestScenarioMeta& meta);
    void showMessage(const QString& text);

    std::shared_ptr<TestLabDeps> deps_;
    QVBoxLayout* body_ = nullptr;
    QWidget* content_ = nullptr;
    std::optional<character::Character> bot_;
    std::optional<QString> botError_;
    base::Lifetime lifetime_;
};

/// The page shown for the lab's routes when the deployment has the developer screens off.
QWidget* developerToolsOffPage(std::function<void(const QString&)> go);

}  // namespace test_lab

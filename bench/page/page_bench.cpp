// The game page over the local stack on loopback, in a release build. The bench starts the game-server
// and zone peer programs beside the client (build/<preset>/bin), signs a player in with an unsigned
// identity token (the local game-server peer accepts those), creates a character and then:
//   FirstEntryOfTheRun, LaterEntries: from the page's creation ("enter" on the character list routes
//     to it) to the first frame painted with the player, its state from the zone and the monsters; the
//     first entry of the process (nothing parsed or decoded yet) apart from the later ones (median over
//     the repetitions). Target < 1 s for both.
//   BusyZone: a minute in a zone of 99 monsters and 99 other players around the spawn: the frames
//     drawn a second ("fps"), the 95th percentile of the intervals between frames as the game starts
//     them ("p95_ms") and as they reach the screen ("screen_p95_ms", target <= 16.7 ms; from the
//     screenframes tool, under X), and the client's resident memory at the end ("rss_mb", target < 200 MB).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/clock.h"
#include "base/heap_tuning.h"
#include "base/qt_scheduler.h"
#include "base/resident_parts.h"
#include "base/worker_pool.h"
#include "features/game/game_page.h"
#include "game2d/view/game_view.h"
#include "nakama/nakama_client.h"
#include "state/character_repository.h"
#include "state/control_settings_repository.h"
#include "state/expedition_repository.h"
#include "state/settings_write_queue.h"
#include "state/zone_session_controller.h"
#include "support/bench_support.h"
#include "ui/frame.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"
#include "world/iso_hunt_world.h"
#include "world/render/player_component.h"
#include "world/render/world_assets.h"

namespace {

const QString kServerKey = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kProject = QStringLiteral("demo-virnak");
constexpr int kBusyMonsters = 99;
constexpr int kBusyPlayers = 99;

/// Delivers what is waiting and ends the frame, as the engine does once per frame.
void pump() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::Frame::end();
}

template <typename T>
std::optional<T> finish(QCoro::Task<T> task, int timeoutMs = 20000) {
    std::optional<T> result;
    auto waiter = [](QCoro::Task<T> t, std::optional<T>& out) -> QCoro::Task<> {
        out.emplace(co_await std::move(t));
    };
    auto running = waiter(std::move(task), result);
    QElapsedTimer timer;
    timer.start();
    while (!result && timer.elapsed() < timeoutMs) pump();
    return result;
}

/// A peer program of the local stack, stopped when this goes.
class PeerProcess {
public:
    PeerProcess(const QString& program, const QStringList& arguments) {
        process_.setProgram(QStringLiteral(VIRNAK_RUNTIME_DIR "/") + program);
        process_.setArguments(arguments);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start();
    }
    ~PeerProcess() {
        process_.terminate();
        if (!process_.waitForFinished(3000)) process_.kill();
        process_.waitForFinished(1000);
    }
    /// The first capture of `pattern` in the output, waiting up to 10 s for it.
    QString waitFor(const QRegularExpression& pattern) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000 && process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(100);
            output_ += process_.readAll();
            const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(output_));
            if (match.hasMatch()) return match.captured(1);
        }
        return {};
    }

private:
    QProcess process_;
    QByteArray output_;
};

/// An identity token without a signature, as the identity-service emulator issues them.
QString unsignedIdentityToken(const QString& userId) {
    const auto part = [](const QByteArray& json) {
        return QString::fromLatin1(
            json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QByteArray claims =
        QStringLiteral(R"({"sub":"%1","aud":"%2","iss":"https://securetoken.google.com/%2",)"
                       R"("iat":%3,"exp":%4,"user_id":"%1"})")
            .arg(userId, kProject)
            .arg(now)
            .arg(now + 3600)
            .toUtf8();
    return part(R"({"alg":"none","typ":"JWT"})") + '.' + part(claims) + '.';
}

/// The local stack, a signed-in player with one character, and the client's controllers.
class Stack {
public:
    static Stack& instance() {
        static Stack stack;
        return stack;
    }
    bool ready() const { return !characterId.isEmpty(); }

    /// Opens the game page in a navigator and runs until its first world frame; the time it took.
    std::optional<double> enter(std::unique_ptr<ui::Navigator>& navigator, game::GamePage*& page) {
        navigator = std::make_unique<ui::Navigator>();
        navigator->resize(1280, 720);
        navigator->show();
        pump();
        QElapsedTimer timer;
        timer.start();
        page = new game::GamePage(characterId, deps(), l10n::Lang::En);
        navigator->push(ui::RouteOptions{}, page);
        bool worldShown = false;
        auto painted = std::make_shared<bool>(false);
        while (timer.elapsed() < 30000) {
            pump();
            if (!worldShown) {
                game::IsoHuntGame* g = page->game();
                worldShown =
                    g && page->gameView() && g->player() && g->selfState() && !g->isoWorld().mobs.empty();
                // The next frame drawn shows it.
                if (worldShown) g->addPostFrameCallback([painted] { *painted = true; });
            }
            if (*painted) return timer.nsecsElapsed() / 1e9;
            QThread::usleep(200);
        }
        return std::nullopt;
    }

    void leave(std::unique_ptr<ui::Navigator>& navigator) {
        navigator.reset();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 500) pump();
    }

    QString characterId;

private:
    Stack()
        : zonePeer_(QStringLiteral("zone_server"),
                    {"--port", "0", "--monsters", QString::number(kBusyMonsters), "--wanderers",
                     QString::number(kBusyPlayers), "--spread", "1200"}) {
        game::WorldAssets::setRoot(QStringLiteral(VIRNAK_ASSET_DIR));
        const QString zoneAddr = zonePeer_.waitFor(QRegularExpression(QStringLiteral("listening on (\\S+)")));
        if (zoneAddr.isEmpty()) return;
        gamePeer_.emplace(QStringLiteral("virnak_game_server"),
                          QStringList{"--port", "0", "--server-key", kServerKey, "--zone-udp", zoneAddr,
                                      "--project", kProject});
        const QString port =
            gamePeer_->waitFor(QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")));
        if (port.isEmpty()) return;
        client_ = std::make_unique<nakama::NakamaClient>(
            nakama::GameServerEndpoint{QStringLiteral("127.0.0.1"), port.toInt(), kServerKey, false});
        const QString userId = QStringLiteral("bench-player-%1").arg(QCoreApplication::applicationPid());
        auto signedIn =
            finish(client_->authenticateCustom(userId, true, {{"id_token", unsignedIdentityToken(userId)}}));
        if (!signedIn || !*signedIn) return;
        session_ = signedIn->value();
        characters_ = std::make_shared<state::CharacterRepository>(*client_, *session_, clock_,
                                                                   [](std::int64_t) { return 1; });
        auto created =
            finish(characters_->create(character::CharacterGender::female, QStringLiteral("Bencher")));
        if (!created || !*created) return;
        zone_ = std::make_shared<zone::ZoneSessionController>(clock_, scheduler_);
        characterId = created->value().id();
    }

    std::shared_ptr<game::GamePageDeps> deps() {
        auto deps = std::make_shared<game::GamePageDeps>();
        deps->clock = &clock_;
        deps->scheduler = &scheduler_;
        deps->zone = zone_;
        deps->characterRepository = [this] { return characters_; };
        deps->expeditionRepository = [this] {
            return std::make_shared<const state::ExpeditionRepository>(*client_, *session_, clock_);
        };
        deps->controlSettingsRepository = [this](const QString& id) {
            return std::make_shared<const state::ControlSettingsRepository>(*client_, *session_, clock_, id,
                                                                            writes_);
        };
        deps->session = [this] { return session_; };
        deps->go = [](const QString&) {};
        deps->rasterView = false;  // the backend the program chooses on this display
        deps->overlays = game::hostedOverlays();
        return deps;
    }

    base::SystemClock clock_;
    base::QtScheduler scheduler_;
    PeerProcess zonePeer_;
    std::optional<PeerProcess> gamePeer_;
    std::unique_ptr<nakama::NakamaClient> client_;
    std::optional<nakama::Session> session_;
    std::shared_ptr<state::CharacterRepository> characters_;
    std::shared_ptr<state::SettingsWriteQueue> writes_ = state::SettingsWriteQueue::create();
    std::shared_ptr<zone::ZoneSessionController> zone_;
};

double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
    const QRegularExpressionMatch match = rss.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : 0;
}

/// The world frames a game draws, from when this is made: when each began and where its time went.
class FrameTimes {
public:
    explicit FrameTimes(game2d::Game* game) : game_(game) {
        if (game_)
            id_ = game_->addTimingsCallback([this](const QList<game2d::FrameTiming>& batch) {
                timings_.insert(timings_.end(), batch.begin(), batch.end());
            });
    }
    ~FrameTimes() { stop(); }
    /// Stops listening; the game may go after this.
    void stop() {
        if (game_) game_->removeTimingsCallback(id_);
        game_ = nullptr;
    }
    const std::vector<game2d::FrameTiming>& timings() const { return timings_; }
    double framesPerSecond() const {
        return timings_.size() < 2
                   ? 0
                   : double(timings_.size() - 1) * 1e6 /
                         double(timings_.back().rasterStartUs - timings_.front().rasterStartUs);
    }
    /// A percentile (0-100) of the intervals between the frames' paintings, in milliseconds.
    double intervalMs(std::size_t percent) const {
        std::vector<double> intervals;
        for (std::size_t i = 1; i < timings_.size(); ++i)
            intervals.push_back(double(timings_[i].rasterStartUs - timings_[i - 1].rasterStartUs) / 1e3);
        return bench_support::percentile(std::move(intervals), percent);
    }

private:
    game2d::Game* game_;
    int id_ = -1;
    std::vector<game2d::FrameTiming> timings_;
};

/// The intervals between the frames of a window as they reach the screen: the screenframes tool beside
/// the bench watches the X server's damage reports for the window (the frames the toolkit sends, as the
/// display shows them, not as the game starts to paint them).
class ScreenFrames {
public:
    void start(QWidget* window, int seconds) {
        const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../../tools/screenframes/screenframes");
        if (!QFile::exists(tool) || QGuiApplication::platformName() != QLatin1String("xcb")) return;
        process_.start(tool, {QString::number(window->winId()), QString::number(seconds)});
        started_ = true;
    }
    /// Its figures by name (fps, p50_ms, p95_ms, p99_ms, max_ms), none when it did not run.
    std::map<std::string, double> finish() {
        std::map<std::string, double> figures;
        if (!started_) return figures;
        process_.waitForFinished(10000);
        const QStringList words = QString::fromUtf8(process_.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        for (qsizetype i = 0; i + 1 < words.size(); i += 2) figures[words[i].toStdString()] = words[i + 1].toDouble();
        return figures;
    }

private:
    QProcess process_;
    bool started_ = false;
};

/// Percentiles of each part of the frames' times, as a breakdown.
void printFrameParts(const std::vector<game2d::FrameTiming>& timings) {
    const auto spread = [&](const char* name, auto part) {
        std::vector<double> ms;
        for (std::size_t i = 1; i < timings.size(); ++i)
            ms.push_back(part(timings[i - 1], timings[i]) / 1000.0);
        if (ms.empty()) return;
        const auto at = [&](std::size_t p) { return bench_support::percentile(ms, p); };
        char line[128];
        std::snprintf(line, sizeof line, "%-14s p50 %6.2f  p90 %6.2f  p95 %6.2f  p99 %6.2f  max %6.2f ms", name,
                      at(50), at(90), at(95), at(99), at(100));
        bench_support::printBreakdown(line);
    };
    using T = game2d::FrameTiming;
    spread("tick interval", [](const T& a, const T& b) { return double(b.vsyncStartUs - a.vsyncStartUs); });
    spread("step", [](const T&, const T& b) { return double(b.buildFinishUs - b.buildStartUs); });
    spread("tick to paint", [](const T&, const T& b) { return double(b.rasterStartUs - b.vsyncStartUs); });
    spread("paint", [](const T&, const T& b) { return double(b.rasterFinishUs - b.rasterStartUs); });
}

/// Enters the game page `state` times, timing each entry.
void timeEntries(benchmark::State& state) {
    Stack& stack = Stack::instance();
    if (!stack.ready()) {
        state.SkipWithError("the local stack did not start");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<ui::Navigator> navigator;
        game::GamePage* page = nullptr;
        const std::optional<double> seconds = stack.enter(navigator, page);
        if (!seconds) {
            state.SkipWithError("no world frame within 30 s");
            break;
        }
        state.SetIterationTime(*seconds);
        stack.leave(navigator);
    }
    state.SetLabel("target < 1 s");
}

bool enteredBefore = false;

// Runs first: nothing of the zone is parsed, decoded or cached yet in this process.
void FirstEntryOfTheRun(benchmark::State& state) {
    if (enteredBefore) {
        state.SkipWithError("not the first entry of the run");
        return;
    }
    enteredBefore = true;
    timeEntries(state);
}
BENCHMARK(FirstEntryOfTheRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void LaterEntries(benchmark::State& state) {
    if (!enteredBefore) {  // run alone: the first entry of the run is not one of these
        enteredBefore = true;
        std::unique_ptr<ui::Navigator> navigator;
        game::GamePage* page = nullptr;
        if (Stack::instance().ready() && Stack::instance().enter(navigator, page))
            Stack::instance().leave(navigator);
    }
    timeEntries(state);
}
BENCHMARK(LaterEntries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

void BusyZone(benchmark::State& state) {
    Stack& stack = Stack::instance();
    if (!stack.ready()) {
        state.SkipWithError("the local stack did not start");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<ui::Navigator> navigator;
        game::GamePage* page = nullptr;
        if (!stack.enter(navigator, page)) {
            state.SkipWithError("no world frame within 30 s");
            break;
        }
        enteredBefore = true;
        FrameTimes frames(page->game());
        ScreenFrames onScreen;
        onScreen.start(navigator->window(), 60);
        // The minute runs in an event loop as the program's does, which sleeps until its next timer:
        // polling it here would add the poll's own delay to every frame's interval.
        std::size_t players = 0;
        QTimer census;
        QObject::connect(&census, &QTimer::timeout, [&] {
            if (game::IsoHuntGame* g = page->game())
                players = std::max(players, static_cast<std::size_t>(g->isoWorld().remotePcs.size()));
        });
        census.start(250);
        QEventLoop minute;
        QTimer::singleShot(60000, &minute, &QEventLoop::quit);
        minute.exec();
        census.stop();
        frames.stop();
        const std::map<std::string, double> screen = onScreen.finish();
        // Where a frame's time goes, for whoever reads the bench output.
        printFrameParts(frames.timings());
        state.counters["rss_mb"] = residentMegabytes();
        state.counters["fps"] = frames.framesPerSecond();
        state.counters["p95_ms"] = frames.intervalMs(95);
        // The spread around it, to tell a few long frames from a slow pace.
        state.counters["p50_ms"] = frames.intervalMs(50);
        state.counters["p99_ms"] = frames.intervalMs(99);
        // The same minute as the display showed it: the figure the target is held against.
        for (const char* name : {"fps", "p50_ms", "p95_ms", "p99_ms"})
            if (auto it = screen.find(name); it != screen.end()) state.counters[std::string("screen_") + name] = it->second;
        state.SetLabel(screen.empty() ? "targets: p95_ms <= 16.7, rss_mb < 200 (no screen figures: build screenframes, run on X)"
                                      : "targets: screen_p95_ms <= 16.7, rss_mb < 200");
        state.counters["players_seen"] = static_cast<double>(players);
        if (game::IsoHuntGame* g = page->game()) {
            state.counters["monsters_seen"] = static_cast<double>(g->isoWorld().mobs.size());
            // Where the memory goes, by image cache, for whoever reads the bench output.
            bench_support::printBreakdown(g->debugMemoryReport().toStdString());
        }
        // And by kind of mapping: the images above live in the heap and the blocks.
        if (const std::optional<base::ResidentParts> parts = base::currentResidentParts())
            bench_support::printBreakdown("resident: " + parts->describe().toStdString());
        stack.leave(navigator);
    }
}
BENCHMARK(BusyZone)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // As the program does, so that the figures are the program's.
    base::returnLargeBlocksToSystem();
    bench_support::useGivenDisplay();
    QApplication app(argc, argv);
    base::limitToolkitPool();  // as the program runs
    return bench_support::runBenchmarks(argc, argv);
}

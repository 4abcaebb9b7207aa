// What the player sees while entering the zone: the application's real root on the test display, the
// world drawn with OpenGL, entered from the character list by the character's card, left by the control
// menu and entered again. The window is read back from the screen at every animation step (what the
// display shows, OpenGL composed in), and no frame on the way may be (nearly) all white or one flat
// colour, nor may any painter warning be printed.
#include <QDir>
#include <QLineF>
#include <QOpenGLWidget>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game2d/view/game_view.h"
#include "root_game_fixture.h"
#include "world/iso_hunt_game.h"
#include "world/render/iso_projection.h"
#include "world/render/player_component.h"
#include "support/painter_warnings.h"
#include "support/required_service.h"
#include "support/test_display.h"

namespace {

using testing_support::kUsesDisplay;

/// How a frame looks in numbers: the share of its most common colour (colours compared at 5 bits a
/// channel), how many pixels are of another colour, the share of pale pixels (every channel 200 or
/// more), the rows that are (nearly) white from edge to edge, and how many colours it has.
struct FrameLook {
    double flatShare = 0;
    long long otherPixels = 0;
    double paleShare = 0;
    int whiteRows = 0;
    int colours = 0;
};

FrameLook lookAt(const QImage& frame) {
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);
    std::vector<int> counts(1 << 15, 0);
    long long pale = 0;
    int whiteRows = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int whiteInRow = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            ++counts[std::size_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))];
            if (r >= 200 && g >= 200 && b >= 200) ++pale;
            if (r >= 235 && g >= 235 && b >= 235) ++whiteInRow;
        }
        if (whiteInRow >= image.width() * 95 / 100) ++whiteRows;
    }
    const long long total = qMax<long long>(1, (long long)image.width() * image.height());
    const int most = *std::max_element(counts.begin(), counts.end());
    FrameLook look;
    look.flatShare = double(most) / double(total);
    look.otherPixels = total - most;
    look.paleShare = double(pale) / double(total);
    look.whiteRows = whiteRows;
    look.colours = int(std::count_if(counts.begin(), counts.end(), [](int n) { return n > 0; }));
    return look;
}

/// The mean difference of two pictures of one size, per channel (0-255).
double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull()) return 255;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return sum / (3.0 * x.width() * x.height());
}

/// What a player would see as a flash: a frame (nearly) all white or pale, one colour with next to nothing on
/// it (the entering screen's spinner and line are a few hundred pixels and count as something), or a white
/// strip across the window (a page's bare background where the page has not yet come).
bool blank(const FrameLook& look) {
    return look.paleShare > 0.8 || look.otherPixels < 100 || look.whiteRows > 1;
}

/// One frame read back from the screen, with where it was taken.
struct Frame {
    QString phase;
    int index = 0;
    QString location;
    QImage image;
    FrameLook look;
};

class EntryFrames : public page_test::RootGame {
protected:
    void SetUp() override {
        VIRNAK_REQUIRE_SERVICE(kUsesDisplay,
                               "VIRNAK_TEST_DISPLAY is not set: no display to read frames from");
        // The program chooses OpenGL as on a player's graphics hardware (the display's renderer is
        // software), from the root's start.
        game2d::GameView::setAutomaticBackendOverride(game2d::GameView::Backend::OpenGL);
        RootGame::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        root->container().read(game::gamePageDepsProvider)->rasterView = false;
        // The pages move as they do for a player, one animation step per captured frame.
        ui::Motion::setReducedOverride(false);
        ui::Motion::setTimeSource(zoneClock, zoneClock);
        QDir().mkpath(kShots);
        nativeWindow = root->windowHandle()->winId();
        qApp->installEventFilter(&exposures);
    }

    void TearDown() override {
        qApp->removeEventFilter(&exposures);
        ui::Motion::resetTimeSource();
        RootGame::TearDown();
        game2d::GameView::setAutomaticBackendOverride(std::nullopt);
    }

    /// Reads the screen also when the display shows the window before the program has drawn it again:
    /// each time the window is exposed (a new native window is, before its first paint).
    class Exposures : public QObject {
    public:
        explicit Exposures(EntryFrames& test) : test_(test) {}

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Expose && test_.root && watched == test_.root->windowHandle())
                test_.record(QStringLiteral("exposed"));
            return false;
        }

    private:
        EntryFrames& test_;
    };

    void record(const QString& how) {
        Frame frame{currentPhase,
                    int(frames.size()),
                    root->router().location() + QLatin1Char(' ') + how,
                    screenFrame(),
                    {}};
        frame.look = lookAt(frame.image);
        frames.push_back(std::move(frame));
        if (const QWindow* window = root->windowHandle(); window && window->winId() != nativeWindow) {
            nativeWindows.push_back(currentPhase + QStringLiteral(" frame ") +
                                    QString::number(frames.size() - 1));
            nativeWindow = window->winId();
        }
    }

    /// The window as the screen shows it now.
    QImage screenFrame() const {
        QScreen* screen = root->screen();
        const QRect area(root->mapToGlobal(QPoint(0, 0)), root->size());
        return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    }

    /// One step of 16 ms of zone and animation time; the screen is read once the window has drawn it.
    void step() {
        zoneClock.advance(16);
        pump(1);
        QThread::msleep(4);  // the window's update request is a short real-time timer
        pump(1);
        record(QStringLiteral("step"));
    }

    /// Steps, reading every frame, until `done` has held for `afterMs` of zone time (up to the tests'
    /// ceiling of real time).
    bool captureUntil(const QString& name, const std::function<bool()>& done, int afterMs = 600) {
        currentPhase = name;
        QElapsedTimer real;
        real.start();
        int heldMs = -1;
        while (real.elapsed() < testing_support::kEventCeilingMs) {
            step();
            if (heldMs < 0 && done()) heldMs = 0;
            if (heldMs >= 0 && (heldMs += 16) >= afterMs) return true;
        }
        return false;
    }

    game::GamePage* gamePage() const { return dynamic_cast<game::GamePage*>(topContent()); }

    /// In the zone: the world shows the player from the zone, and no page is moving any more.
    bool inZone() const {
        game::GamePage* page = gamePage();
        game::IsoHuntGame* g = page ? page->game() : nullptr;
        return g && g->player() && g->selfState() && page->gameView() &&
               visible(QStringLiteral("hud-menu")) && !navigator().animating();
    }
    /// On the character list with the character's card, and no page moving.
    bool onCharacterList() const {
        return root->router().location() == QStringLiteral("/characters") &&
               visible(QStringLiteral("character-enter-") + characterId) && !navigator().animating();
    }

    /// Clicks a visible control of that name, as a player does, reading the frames while it appears.
    void tap(const QString& name, const QString& phase) {
        QWidget* control = nullptr;
        ASSERT_TRUE(captureUntil(
            phase, [&] { return (control = visible(name)) != nullptr; }, 0))
            << name.toStdString();
        click(control);
    }

    /// The frames of `phase` that are blank, each written as a picture and named.
    std::vector<std::string> blankFrames(const QString& phase) const {
        std::vector<std::string> found;
        for (const Frame& f : frames) {
            if (f.phase != phase || !blank(f.look)) continue;
            const QString file =
                QStringLiteral("%1/entry_frames_blank_%2_%3.png").arg(kShots, phase).arg(f.index);
            f.image.save(file);
            found.push_back(
                QStringLiteral("frame %1 at %2: %3 % pale, %4 white rows, %5 pixels off its main colour (%6)")
                    .arg(f.index)
                    .arg(f.location)
                    .arg(f.look.paleShare * 100, 0, 'f', 1)
                    .arg(f.look.whiteRows)
                    .arg(f.look.otherPixels)
                    .arg(file)
                    .toStdString());
        }
        return found;
    }

    /// Writes the frames of `phase` at these indices from its start (negative: from its end).
    void savePictures(const QString& phase, std::initializer_list<int> at) const {
        std::vector<const Frame*> inPhase;
        for (const Frame& f : frames)
            if (f.phase == phase) inPhase.push_back(&f);
        for (int i : at) {
            const int index = i < 0 ? int(inPhase.size()) + i : i;
            if (index < 0 || index >= int(inPhase.size())) continue;
            inPhase[std::size_t(index)]->image.save(QStringLiteral("%1/entry_frames_%2_%3.png")
                                                        .arg(kShots, phase)
                                                        .arg(index, 3, 10, QLatin1Char('0')));
        }
    }

    /// Whether the player sees the world now: the game view is on screen and no entering screen covers it.
    bool worldShown() const {
        game::GamePage* page = gamePage();
        if (!page || !page->gameView() || !page->gameView()->isVisible()) return false;
        const QWidget* entering = page->findChild<QWidget*>(QStringLiteral("enteringScreen"));
        return !entering || !entering->isVisible();
    }

    /// What the world shows wrongly now, or nothing: it must show the player where the zone has it, with
    /// its HP (no empty bar, no low-health tint of a player at full health) and the inventory in.
    QString wrongWorldState() const {
        game::IsoHuntGame* g = gamePage() ? gamePage()->game() : nullptr;
        if (!g) return QStringLiteral("no game");
        const std::optional<zone::EntityState>& self = g->selfState();
        if (!self) return QStringLiteral("no state of the player from the zone yet");
        if (!g->player()) return QStringLiteral("no player in the world");
        const QPointF at = game::worldToScreen(self->position);
        if (QLineF(g->player()->position(), at).length() > 1)
            return QStringLiteral("the player stands at (%1, %2), the zone has it at (%3, %4)")
                .arg(g->player()->position().x())
                .arg(g->player()->position().y())
                .arg(at.x())
                .arg(at.y());
        if (g->hp.value() != self->hp || g->maxHp.value() != self->maxHp)
            return QStringLiteral("HP %1/%2 shown, the zone says %3/%4")
                .arg(g->hp.value())
                .arg(g->maxHp.value())
                .arg(self->hp)
                .arg(self->maxHp);
        if (!g->camera().visibleWorldRect().contains(g->player()->position()))
            return QStringLiteral("the view is not on the player");
        if (!g->inventory.value().ready) return QStringLiteral("the potions are shown before the inventory is in");
        if (!g->xpReady.value()) return QStringLiteral("the level bar is shown before the progression is in");
        return {};
    }

    const QString kShots = QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR);
    QString currentPhase;
    std::vector<Frame> frames;
    Exposures exposures{*this};
    /// The native window last seen, and where another one took its place.
    WId nativeWindow = 0;
    QStringList nativeWindows;
};

// Into the zone from the character list by the card, back out by the control menu's "Characters", and
// in again: every frame the window shows on the way has something on it.
TEST_F(EntryFrames, noFrameIsBlankEnteringLeavingAndEnteringAgain) {
    testing_support::PainterWarnings warnings;
    const QString card = QStringLiteral("character-enter-") + characterId;
    ASSERT_TRUE(captureUntil(QStringLiteral("list"), [&] { return onCharacterList(); }));

    ASSERT_NO_FATAL_FAILURE(tap(card, QStringLiteral("entry")));
    ASSERT_TRUE(captureUntil(
        QStringLiteral("entry"), [&] { return inZone(); }, 1000))
        << root->router().location().toStdString();
    // The frames read back really hold the world drawn with OpenGL: the screen shows what the window
    // draws with the view's own picture composed in.
    QWidget* surface = gamePage()->gameView()->surface();
    EXPECT_NE(qobject_cast<QOpenGLWidget*>(surface), nullptr) << "the world is drawn with OpenGL";
    const double apart = meanDifference(frames.back().image, root->grab().toImage());
    // Without the view's picture the two differ by about 80; with it, by a few (the world moves on).
    EXPECT_LT(apart, 20.0) << "the screen and the window's own picture differ";
    EXPECT_GT(frames.back().look.colours, 200) << "the screen shows the world, not a bare surface";

    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("hud-menu"), QStringLiteral("leaving")));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("control-menu-characters"), QStringLiteral("leaving")));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("leaveDialogConfirm"), QStringLiteral("leaving")));
    const int left =
        int(std::count_if(frames.begin(), frames.end(), [](const Frame& f) { return f.phase == "leaving"; }));
    ASSERT_TRUE(captureUntil(
        QStringLiteral("leaving"), [&] { return onCharacterList(); }, 1000))
        << root->router().location().toStdString();

    ASSERT_NO_FATAL_FAILURE(tap(card, QStringLiteral("again")));
    ASSERT_TRUE(captureUntil(
        QStringLiteral("again"), [&] { return inZone(); }, 1000))
        << root->router().location().toStdString();

    EXPECT_TRUE(nativeWindows.isEmpty()) << "the window was replaced by a new native window at "
                                         << nativeWindows.join(QStringLiteral(", ")).toStdString();
    for (const char* name : {"list", "entry", "leaving", "again"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> found = blankFrames(QString::fromLatin1(name));
        EXPECT_TRUE(found.empty()) << found.size() << " blank frames, the first " << found.front();
    }
    savePictures(QStringLiteral("entry"), {0, 3, 6, 9, 16, -1});
    savePictures(QStringLiteral("leaving"), {left, left + 3, left + 6, left + 9, -1});
    savePictures(QStringLiteral("again"), {0, 8, -1});
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(QLatin1Char('\n')).toStdString();
}

// Entering the zone, no frame shows the world in a state the zone did not give it: the entering screen
// stays until the player stands where the first snapshot puts it, with its HP and its potions.
TEST_F(EntryFrames, theWorldShowsOnlyOnceThePlayerStandsWhereTheZonePutsIt) {
    const QString card = QStringLiteral("character-enter-") + characterId;
    ASSERT_TRUE(captureUntil(QStringLiteral("list"), [&] { return onCharacterList(); }));
    ASSERT_NO_FATAL_FAILURE(tap(card, QStringLiteral("entry")));
    std::vector<std::string> wrong;
    int shown = 0;
    int firstShown = -1;
    ASSERT_TRUE(captureUntil(
        QStringLiteral("entry"),
        [&] {
            if (worldShown()) {
                if (firstShown < 0) firstShown = int(frames.size()) - 1;
                ++shown;
                const QString what = wrongWorldState();
                if (!what.isEmpty()) {
                    const QString file = QStringLiteral("%1/entry_world_wrong_%2.png").arg(kShots).arg(frames.size() - 1);
                    frames.back().image.save(file);
                    wrong.push_back(QStringLiteral("frame %1: %2 (%3)").arg(frames.size() - 1).arg(what, file).toStdString());
                }
            }
            return inZone() && worldShown();
        },
        600))
        << root->router().location().toStdString();
    EXPECT_GT(shown, 0);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " frames show the world wrongly, the first " << wrong.front();
    if (firstShown >= 0) frames[std::size_t(firstShown)].image.save(kShots + QStringLiteral("/entry_world_first.png"));
}

}  // namespace

// An application library for the program's tests: it starts the real application root, then
// writes what it observed to the file named by VIRNAK_PROBE_REPORT and asks the window to close:
// the start arguments, whether the window was hidden at the first frame, and the shown window's
// physical geometry with the screen's DPI. The close request reaches the root's quit dialog, where
// the probe chooses "Exit"; the program then ends.
#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "engine/app_binding.h"
#include "shell/virnak_app.h"
#include "start_up.h"
#include "state/providers.h"
#include "virnak_engine.h"

namespace {

class Probe : public QObject {
public:
    Probe(app::VirnakApp* root, QStringList args) : QObject(root), root_(root), args_(std::move(args)) {
        // Opaque pages can cover the root entirely, so frames are watched on the root and everything inside it.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || reported_ || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != root_ && !root_->isAncestorOf(widget)) return false;
        const bool visible = root_->window()->isVisible();
        if (!sawFirstFrame_) {
            sawFirstFrame_ = true;
            hiddenAtFirstFrame_ = !visible;
        } else if (visible) {
            reported_ = true;
            QMetaObject::invokeMethod(this, [this] { report(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void report() {
        QWidget* window = root_->window();
        const qreal ratio = window->devicePixelRatioF();
        const QRect g = window->geometry();
        const QScreen* screen = window->screen();
        const app::LaunchArgs& launch = root_->container().read(app::launchArgsProvider);
        QJsonObject out{
            {"args", QJsonArray::fromStringList(args_)},
            {"characterName", launch.characterName.value_or(QStringLiteral("<none>"))},
            {"hiddenAtFirstFrame", hiddenAtFirstFrame_},
            {"title", window->windowTitle()},
            {"geometry", QJsonArray{qRound(g.x() * ratio), qRound(g.y() * ratio), qRound(g.width() * ratio),
                                    qRound(g.height() * ratio)}},
            {"dpi", static_cast<int>(std::lround(screen->logicalDotsPerInch() * screen->devicePixelRatio()))},
        };
        QFile file(qEnvironmentVariable("VIRNAK_PROBE_REPORT"));
        if (file.open(QIODevice::WriteOnly)) file.write(QJsonDocument(out).toJson());
        file.close();
        window->close();
        exitWhenAsked();
    }

    /// Chooses "Exit" once the quit dialog shows.
    void exitWhenAsked() {
        if (auto* exit = root_->findChild<QAbstractButton*>(QStringLiteral("closeExit"))) {
            exit->click();
            return;
        }
        QTimer::singleShot(20, this, [this] { exitWhenAsked(); });
    }

    app::VirnakApp* root_;
    QStringList args_;
    bool sawFirstFrame_ = false;
    bool hiddenAtFirstFrame_ = false;
    bool reported_ = false;
};

}  // namespace

extern "C" VIRNAK_ENGINE_EXPORT void virnak_app_main(VirnakAppBindingRef binding, int argc,
                                                     const char* const* argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args.append(QString::fromUtf8(argv[i]));
    app::VirnakApp* root = app::startUi(engine::AppBinding::fromRef(binding), app::LaunchArgs::parse(args));
    new Probe(root, args);
}

// The application library of the start bench: the real start-up (the same entry point work as
// app.so), and on the first frame drawn inside the root it writes the monotonic time in
// nanoseconds to the file named by VIRNAK_BENCH_FIRST_FRAME and ends the process at once.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QStringList>
#include <QWidget>
#include <cstdlib>
#include <ctime>

#include "app_screens.h"
#include "engine/app_binding.h"
#include "shell/virnak_app.h"
#include "start_up.h"
#include "virnak_engine.h"

namespace {

class FirstFrameProbe : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        for (QObject* o = watched; o != nullptr; o = o->parent()) {
            if (dynamic_cast<app::VirnakApp*>(o) == nullptr) continue;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            QFile file(qEnvironmentVariable("VIRNAK_BENCH_FIRST_FRAME"));
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray::number(qint64(now.tv_sec) * 1000000000LL + now.tv_nsec));
            file.close();
            std::_Exit(0);
        }
        return false;
    }
};

}  // namespace

extern "C" VIRNAK_ENGINE_EXPORT void virnak_app_main(VirnakAppBindingRef binding, int argc,
                                                     const char* const* argv) {
    qApp->installEventFilter(new FirstFrameProbe);
    QStringList args;
    for (int i = 0; i < argc; ++i) args.append(QString::fromUtf8(argv[i]));
    app::registerAppScreens();
    app::main(engine::AppBinding::fromRef(binding), args);
}

#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>

namespace testing_support {

/// Records every painter warning printed while it lives (any message naming QPainter, and the graphics
/// effect's "Painter not active"), on any thread; messages still go to the handler installed before it.
class PainterWarnings {
public:
    PainterWarnings() {
        current() = this;
        previous_ = qInstallMessageHandler(&PainterWarnings::record);
    }
    ~PainterWarnings() {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    PainterWarnings(const PainterWarnings&) = delete;
    PainterWarnings& operator=(const PainterWarnings&) = delete;

    QStringList messages() const {
        const QMutexLocker locker(&lock_);
        return messages_;
    }

private:
    static PainterWarnings*& current() {
        static PainterWarnings* instance = nullptr;
        return instance;
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        PainterWarnings* self = current();
        if (self == nullptr) return;
        if (message.contains(QLatin1String("QPainter")) ||
            message.contains(QLatin1String("Painter not active"))) {
            const QMutexLocker locker(&self->lock_);
            self->messages_.push_back(message);
        }
        if (self->previous_)
            self->previous_(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }

    QtMessageHandler previous_ = nullptr;
    mutable QMutex lock_;
    QStringList messages_;
};

}  // namespace testing_support

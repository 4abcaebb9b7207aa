/*
 * Runs a synthesizer on its own thread and turns its answers into awaitable results. spawn and
 * generate post closures to Engine, whose thread takes them in order; an answer is posted back to
 * inbox_ and ends in onLoadResult or onGenResult. Every wait also has a timer, and whichever of
 * answer and timer comes first takes the shared result out of loadInFlight_ or pending_, so the
 * other finds nothing to complete. The worker thread works with Engine alone and only passes the
 * outer object's pointer along.
 */
#include "services/voice/tovan/tovan_tts_worker.h"

#include <QThread>

#include "services/diagnostics_log.h"

namespace voice {

/// Lives on the worker thread and owns the synthesizer there.
class TovanTtsWorker::Engine final : public QObject {
public:
    explicit Engine(std::unique_ptr<TovanSynthesizer> synthesizer) : synthesizer_(std::move(synthesizer)) {}

    bool load(const TovanModelFiles& files, QString* error) {
        // The call runs inside the thread's event loop, so no exception may leave it; one counts
        // as a failed load.
        try {
            loaded_ = synthesizer_->load(files, error);
        } catch (...) {
            *error = QStringLiteral("load threw");
            loaded_ = false;
        }
        if (!loaded_) core::diagLog("TovanTtsWorker(worker) load EXC: " + *error);
        return loaded_;
    }

    TovanPcm generate(int id, const QString& text, const QString& lang, int sid) {
        const QString trimmed = text.trimmed();
        // The empty result has no samples and rate 0, which onGenResult turns into none; the
        // failures below answer the same way.
        if (!loaded_ || trimmed.isEmpty()) return {};
        try {
            TovanPcm pcm = synthesizer_->generate(trimmed, lang, sid);
            if (pcm.samples.empty()) {
                core::diagLog(QStringLiteral("TovanTtsWorker(worker) 빈오디오(sherpa #2679) id=%1").arg(id));
                return {};
            }
            return pcm;
        } catch (const std::exception& e) {
            core::diagLog(QStringLiteral("TovanTtsWorker(worker) generate EXC id=%1: %2").arg(id).arg(e.what()));
        } catch (...) {
            core::diagLog(QStringLiteral("TovanTtsWorker(worker) generate EXC id=%1: unknown").arg(id));
        }
        return {};
    }

private:
    std::unique_ptr<TovanSynthesizer> synthesizer_;
    bool loaded_ = false;
};

TovanTtsWorker::TovanTtsWorker(base::Scheduler& scheduler, SynthesizerFactory factory, Timeouts timeouts)
    : scheduler_(scheduler), factory_(std::move(factory)), timeouts_(timeouts), inbox_(std::make_unique<QObject>()) {}

TovanTtsWorker::~TovanTtsWorker() {
    inbox_.reset();  // answers still queued are dropped
    // Without a spawn there is neither thread nor engine to end.
    if (thread_ == nullptr) return;
    // After the requests already queued: the synthesizer is freed on its own thread, then the thread ends.
    QMetaObject::invokeMethod(engine_, [engine = engine_] {
        delete engine;
        QThread::currentThread()->quit();
    }, Qt::QueuedConnection);
    // A synthesis that never returns keeps its thread: it is left to end with the process.
    if (thread_->wait(5000))
        delete thread_;
}

QCoro::Task<bool> TovanTtsWorker::spawn(TovanModelFiles files) {
    if (loaded_) co_return true;
    std::shared_ptr<base::SharedResult<bool>> load = loadInFlight_;
    if (!load) {
        // Started, not loaded and no load in flight: the one attempt has failed.
        if (started_) co_return false;
        started_ = true;
        load = std::make_shared<base::SharedResult<bool>>();
        loadInFlight_ = load;
        try {
            thread_ = new QThread();
            thread_->setObjectName(QStringLiteral("tovan-tts-worker"));
            // The factory runs on the calling thread; the model itself is loaded on the worker.
            engine_ = new Engine(factory_());
            // Must precede the first posted call, because a queued call runs on the thread its
            // receiver lives on.
            engine_->moveToThread(thread_);
            thread_->start();
        } catch (const std::exception& e) {
            core::diagLog(QStringLiteral("TovanTtsWorker spawn EXC: %1").arg(e.what()));
            const auto failed = std::exchange(loadInFlight_, nullptr);
            failed->complete(false);
            co_return false;
        }
        QObject* inbox = inbox_.get();
        void* self = this;
        QMetaObject::invokeMethod(engine_, [engine = engine_, inbox, self, files] {
            QString error;
            const bool ok = engine->load(files, &error);
            QMetaObject::invokeMethod(inbox, [self, ok, error] {
                static_cast<TovanTtsWorker*>(self)->onLoadResult(ok, error);
            }, Qt::QueuedConnection);
        }, Qt::QueuedConnection);
        const base::LifetimeGuard guard = lifetime_.guard();
        // The guard covers a worker destroyed before the timer fires, and the loadInFlight_ test a
        // load that has been answered.
        scheduler_.singleShot(timeouts_.loadMs, [this, guard] {
            if (guard && loadInFlight_) onLoadResult(false, QStringLiteral("no answer in time"));
        });
    }
    const bool ok = co_await *load;
    co_return ok;
}

void TovanTtsWorker::onLoadResult(bool ok, const QString& error) {
    // Taking the result out lets only the first outcome count: a load that succeeds after the
    // time-out leaves loaded_ false.
    const auto load = std::exchange(loadInFlight_, nullptr);
    if (!load) return;  // answered after the time-out
    // Set before complete, so that a resumed caller already sees isLoaded().
    loaded_ = ok;
    if (!ok) core::diagLog("TovanTtsWorker load 실패: " + error);
    load->complete(ok);
}

QCoro::Task<std::optional<TovanPcm>> TovanTtsWorker::generate(QString lang, int sid, QString text) {
    if (!loaded_ || engine_ == nullptr) {
        core::diagLog(QStringLiteral("TovanTtsWorker.generate: 미로드(loaded=%1, cmd=%2) — null")
                          .arg(loaded_ ? "true" : "false", engine_ != nullptr ? "true" : "false"));
        co_return std::nullopt;
    }
    const int id = ++requestCounter_;
    auto result = std::make_shared<base::SharedResult<std::optional<TovanPcm>>>();
    pending_.insert(id, result);
    QObject* inbox = inbox_.get();
    void* self = this;
    QMetaObject::invokeMethod(engine_, [engine = engine_, inbox, self, id, text, lang, sid] {
        TovanPcm pcm = engine->generate(id, text, lang, sid);
        QMetaObject::invokeMethod(inbox, [self, id, pcm = std::move(pcm)]() mutable {
            static_cast<TovanTtsWorker*>(self)->onGenResult(id, std::move(pcm));
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    const base::LifetimeGuard guard = lifetime_.guard();
    // The time runs from the request, including any wait behind earlier ones, and running out does
    // not interrupt the synthesis itself.
    scheduler_.singleShot(timeouts_.generateMs, [this, guard, id] {
        if (!guard) return;
        if (const auto waiting = pending_.take(id)) {
            core::diagLog(QStringLiteral("TovanTtsWorker.generate: id=%1 시간 초과 — null").arg(id));
            waiting->complete(std::nullopt);
        }
    });
    const std::optional<TovanPcm> pcm = co_await *result;
    co_return pcm;
}

void TovanTtsWorker::onGenResult(int id, TovanPcm pcm) {
    const auto waiting = pending_.take(id);
    if (!waiting) return;  // timed out before
    // A caller that gets a value can thus count on samples and a positive rate.
    if (pcm.samples.empty() || pcm.sampleRate <= 0)
        waiting->complete(std::nullopt);
    else
        waiting->complete(std::move(pcm));
}

}  // namespace voice

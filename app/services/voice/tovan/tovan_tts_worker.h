#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "base/clock.h"
#include "base/lifetime.h"
#include "base/shared_result.h"
#include "services/voice/tovan/tovan_model_files.h"
#include "services/voice/tovan/tovan_synthesizer.h"

class QThread;

namespace voice {

/// How long the UI side waits for the worker.
struct TovanTtsTimeouts {
    int loadMs = 60'000;
    int generateMs = 30'000;
};

/// The UI side of the one long-lived synthesis worker: a thread of its own that loads the synthesizer
/// once and answers numbered generation requests in order. Requests and results cross as queued
/// messages; the samples are moved, never shared. Every wait is bounded: a load or a generation that
/// does not answer in time gives false or none, and a late answer is dropped.
class TovanTtsWorker {
public:
    using SynthesizerFactory = std::function<std::unique_ptr<TovanSynthesizer>()>;
    using Timeouts = TovanTtsTimeouts;

    TovanTtsWorker(base::Scheduler& scheduler, SynthesizerFactory factory = makeSherpaTovanSynthesizer,
                   Timeouts timeouts = TovanTtsTimeouts());
    ~TovanTtsWorker();
    TovanTtsWorker(const TovanTtsWorker&) = delete;
    TovanTtsWorker& operator=(const TovanTtsWorker&) = delete;

    /// Starts the worker and loads the model; every caller shares one load. After a failed start or
    /// load, every later call gives false (one worker per run).
    QCoro::Task<bool> spawn(TovanModelFiles files);
    /// Speech for `text`, or none (not loaded, nothing generated, or no answer in time).
    QCoro::Task<std::optional<TovanPcm>> generate(QString lang, int sid, QString text);

    bool isLoaded() const { return loaded_; }

private:
    class Engine;
    void onLoadResult(bool ok, const QString& error);
    void onGenResult(int id, TovanPcm pcm);

    base::Scheduler& scheduler_;
    SynthesizerFactory factory_;
    Timeouts timeouts_;
    QThread* thread_ = nullptr;
    Engine* engine_ = nullptr;  // lives on thread_
    std::unique_ptr<QObject> inbox_;  // receives the worker's answers on the UI thread
    bool started_ = false;
    bool loaded_ = false;
    int requestCounter_ = 0;
    std::shared_ptr<base::SharedResult<bool>> loadInFlight_;
    QHash<int, std::shared_ptr<base::SharedResult<std::optional<TovanPcm>>>> pending_;
    base::Lifetime lifetime_;
};

}  // namespace voice

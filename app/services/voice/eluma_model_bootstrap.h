#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "base/clock.h"
#include "base/lifetime.h"
#include "base/subscription.h"
#include "base/value_notifier.h"

namespace voice {

class SherpaStt;
class TovanModelManager;

enum class ElumaBootStatus { idle, downloading, ready, error };

/// "ElumaBootStatus.<name>".
QString elumaBootStatusName(ElumaBootStatus status);

/// Gets the recognizer's and the synthesizer's model files in place in the background after start-up,
/// one after the other, and publishes one status and one combined download progress.
class ElumaModelBootstrap {
public:
    ElumaModelBootstrap(SherpaStt& stt, TovanModelManager& tovan, base::Scheduler& scheduler);

    /// Runs one attempt (after 4 s unless `immediate`); does nothing when already started.
    QCoro::Task<> start(bool immediate = false);
    /// Starts a new attempt at once unless the status is ready or downloading.
    QCoro::Task<> retry();

    base::ValueNotifier<ElumaBootStatus>& status() { return status_; }
    /// Why the last attempt ended in `error` (which model and what failed); empty otherwise.
    const QString& error() const { return error_; }
    /// 0.62 × the recognizer's progress + 0.38 × the synthesizer's, following both.
    base::ValueNotifier<double>& combinedProgress() { return combined_; }
    /// The combined progress as a whole percent, 0 to 100.
    int percentInt() const;

    static double combineProgress(double recognition, double synthesis);

private:
    void recompute();

    SherpaStt& stt_;
    TovanModelManager& tovan_;
    base::Scheduler& scheduler_;
    bool started_ = false;
    QString error_;
    base::ValueNotifier<ElumaBootStatus> status_{ElumaBootStatus::idle};
    base::ValueNotifier<double> combined_{0.0};
    base::Subscription sttProgress_;
    base::Subscription tovanProgress_;
    base::Lifetime lifetime_;
};

}  // namespace voice

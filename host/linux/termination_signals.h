#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace host {

/// Turns SIGINT (Ctrl+C in the program's terminal) and SIGTERM into a call on the UI loop: the first of
/// each runs `onSignal` there, and that signal then has its default action back, so that a second one
/// ends the program at once. One instance at a time; the signals go back to their default action when
/// it is destroyed.
class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void readSignals();

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace host

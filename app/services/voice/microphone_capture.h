#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <functional>

namespace voice {

/// The platform's microphone: 16 kHz mono signed 16-bit little-endian PCM in chunks.
class MicrophoneCapture {
public:
    virtual ~MicrophoneCapture() = default;
    /// Whether the microphone may be used, asking the platform when `request` is set.
    virtual QCoro::Task<bool> hasPermission(bool request) = 0;
    /// Starts the stream; each chunk reaches `onChunk` on the thread that called start().
    virtual bool start(std::function<void(QByteArray)> onChunk) = 0;
    /// Ends the stream after the chunks already captured.
    virtual void stop() = 0;
    /// Ends the stream and drops what was not delivered yet.
    virtual void cancel() = 0;
};

}  // namespace voice

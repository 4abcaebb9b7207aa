#pragma once

#include <QThread>

#include "web_host/web_host_peer.h"

namespace testpeers {

/// The web host peer on a thread of its own, so that it writes as fast as the connection takes bytes
/// whatever the caller's thread does. `onPeer` runs a step on the peer's thread and waits for it.
class WebHostPeerThread {
public:
    WebHostPeerThread() {
        thread_.setObjectName(QStringLiteral("web-host-peer"));
        thread_.start();
        peer_ = new WebHostPeer();
        peer_->moveToThread(&thread_);
        onPeer([this] { listening_ = peer_->listen(); });
    }
    ~WebHostPeerThread() {
        onPeer([this] { delete peer_; });
        thread_.quit();
        thread_.wait();
    }
    WebHostPeerThread(const WebHostPeerThread&) = delete;
    WebHostPeerThread& operator=(const WebHostPeerThread&) = delete;

    bool listening() const { return listening_; }
    /// The peer; call its members through `onPeer` only (its counters excepted).
    WebHostPeer& peer() { return *peer_; }
    template <class Step>
    void onPeer(Step step) {
        QMetaObject::invokeMethod(peer_, step, Qt::BlockingQueuedConnection);
    }

private:
    QThread thread_;
    WebHostPeer* peer_ = nullptr;
    bool listening_ = false;
};

}  // namespace testpeers

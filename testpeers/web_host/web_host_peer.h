#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace testpeers {

/// How the peer misbehaves for one path. Each fault applies to the next `times` requests of the path
/// (with `range` set, only to those whose "Range" header is exactly that). A POST takes the faults that
/// need no file: redirect, status, endless and chunkedFlood.
struct WebHostFault {
    enum class Kind {
        dropAfter,    // sends the headers and `bytes` bytes of the body, then closes the connection
        wrongRange,   // answers a range request with 206 from offset `bytes` instead of the one asked
        ignoreRange,  // answers a range request with 200 and the whole file
        wrongBytes,   // sends the file with its bytes changed (same size)
        slow,         // sends 4 KiB every `delayMs`
        status,       // answers with the status `bytes`
        endless,      // announces no length and keeps sending bytes until the client hangs up
        chunkedFlood, // sends `bytes` filler bytes as one chunk, as fast as the connection takes them,
                      // busy until done (run the peer on a thread of its own: WebHostPeerThread)
        redirect,     // answers `bytes` (302 when 0) with `location` as its Location
    };
    Kind kind = Kind::dropAfter;
    qint64 bytes = 0;
    int delayMs = 0;
    int times = 1;
    QString range{};
    QString location{};
};

/// One request as the peer saw it.
struct WebHostRequest {
    QString path;
    QString range;  // the "Range" header, empty when absent
    QString method = QStringLiteral("GET");
    QByteArray body{};
};

/// How many body bytes of a chunked flood reached the connection before it ended; shared with the
/// thread the peer runs on.
struct WebHostFloodCount {
    std::atomic<qint64> written{0};
};

/// The answer of a posted path.
struct WebHostAnswer {
    int status = 200;
    QByteArray body{};
    QByteArray contentType = "application/json; charset=utf-8";
};

/// Answers a POST to one path from its body.
using WebHostPostHandler = std::function<WebHostAnswer(const QByteArray& body)>;

/// A web host on loopback for tests and local play: serves files and documents by path over HTTP/1.1
/// with byte ranges ("Range: bytes=N-"), one request per connection, with scripted faults. It holds
/// what a server would: a request head of at most 16 KiB (431 past it), a POST body of at most 64 KiB
/// (413), a request that arrives whole within the request time-out (408 otherwise), at most
/// kMaxConnections connections at once (more are closed at once) and the last kMaxKeptRequests requests.
class WebHostPeer final : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxKeptRequests = 128;
    static constexpr qsizetype kMaxConnections = 64;

    explicit WebHostPeer(QObject* parent = nullptr);
    ~WebHostPeer() override;

    /// Listens on 127.0.0.1 (port 0: any free port). False when the port cannot be had.
    bool listen(quint16 port = 0);
    quint16 port() const;
    /// "http://127.0.0.1:<port>".
    QString baseUrl() const;

    void serve(const QString& path, QByteArray content);
    /// Answers POST requests to `path` (bodies up to 64 KiB) with `handler`; other paths refuse a POST.
    void servePost(const QString& path, WebHostPostHandler handler);
    /// Serves every file below `root` (a relative root is taken from the working folder) at `prefix` +
    /// its path relative to `root`; files whose links lead outside `root` are left out. False, serving
    /// nothing, when `root` is not an existing folder.
    bool serveDirectory(const QString& root, const QString& prefix = QStringLiteral("/"));
    void remove(const QString& path);
    void inject(const QString& path, WebHostFault fault);
    void clearFaults();

    /// How long a connection may take to send its request whole (10 s unless set).
    void setRequestTimeoutMs(int ms) { requestTimeoutMs_ = ms; }

    /// The last kMaxKeptRequests requests, oldest first.
    const QList<WebHostRequest>& requests() const { return requests_; }
    QList<WebHostRequest> requestsFor(const QString& path) const;
    void clearRequests() { requests_.clear(); }
    /// Body bytes written by chunked floods so far (readable from any thread).
    std::shared_ptr<const WebHostFloodCount> floodCount() const { return flood_; }

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const QString& path, const QString& range);
    void respondToPost(QTcpSocket* socket, const QString& path, const QByteArray& body);
    /// Answers with `fault` when it needs no file; false when it does.
    bool answerFault(QTcpSocket* socket, const WebHostFault& fault);
    /// Answers `status` without a body and closes, unless the connection was answered.
    void refuse(QTcpSocket* socket, int status);
    void record(WebHostRequest request);
    std::optional<WebHostFault> takeFault(const QString& path, const QString& range);

    QTcpServer* server_;
    QHash<QString, QByteArray> files_;
    QHash<QString, WebHostPostHandler> postHandlers_;
    QHash<QString, QList<WebHostFault>> faults_;
    QList<WebHostRequest> requests_;
    // The bytes of each open connection's request so far (empty once it is answered).
    QHash<QTcpSocket*, QByteArray> pending_;
    int requestTimeoutMs_ = 10'000;
    std::shared_ptr<WebHostFloodCount> flood_ = std::make_shared<WebHostFloodCount>();
};

}  // namespace testpeers

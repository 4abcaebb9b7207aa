/*
 * Answers HTTP requests on the local machine with replies chosen by the test. The constructor
 * starts listening; a connection collects bytes until the headers and the declared body are in,
 * picks a route by the request line, replies and closes. It all runs in the Qt event loop, so the
 * loop must turn for an answer to come. The collected bytes are shared by the connections, so
 * requests must come one at a time.
 */
#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

namespace testing_support {

/// A loopback HTTP peer with fixed answers, for the service's answers that its emulator never
/// gives: each request is answered by the first route whose text occurs in its request line,
/// else with 404. Port chosen by the system.
class CannedHttpServer {
public:
    struct Route {
        QByteArray pathPart;
        int status;
        QByteArray body;
        /// Without a Content-Length the body ends where the connection does.
        bool announceLength = true;
    };

    explicit CannedHttpServer(QList<Route> routes) : routes_(std::move(routes)) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { answerPending(); });
    }

    quint16 port() const { return server_.serverPort(); }
    int requests() const { return requests_; }

private:
    void answerPending() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                request_ += socket->readAll();
                const qsizetype end = request_.indexOf("\r\n\r\n");
                if (end < 0) return;
                const qsizetype lengthAt = request_.toLower().indexOf("content-length:");
                const qsizetype length =
                    lengthAt < 0
                        ? 0
                        : request_.mid(lengthAt + 15, request_.indexOf("\r\n", lengthAt) - lengthAt - 15)
                              .trimmed()
                              .toLongLong();
                // TCP may deliver a request in pieces, so the reply waits for the body too:
                // headers ending at 100 with a length of 20 need 100 + 4 + 20 = 124 bytes.
                if (request_.size() < end + 4 + length) return;
                const Route route = routeFor(request_.left(request_.indexOf("\r\n")));
                request_.clear();
                ++requests_;
                const QByteArray lengthHeader =
                    route.announceLength ? "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n"
                                         : QByteArray();
                socket->write("HTTP/1.1 " + QByteArray::number(route.status) +
                              " X\r\nContent-Type: application/json\r\nConnection: close\r\n" + lengthHeader +
                              "\r\n" + route.body);
                // The close happens after the written bytes have gone out, and it marks the end of
                // a body sent without a length.
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    Route routeFor(const QByteArray& requestLine) const {
        // The first match wins, so a longer path must stand before a shorter one it contains.
        for (const Route& route : routes_)
            if (requestLine.contains(route.pathPart)) return route;
        return {QByteArray(), 404, "{}"};
    }

    QTcpServer server_;
    QList<Route> routes_;
    QByteArray request_;
    int requests_ = 0;
};

}  // namespace testing_support

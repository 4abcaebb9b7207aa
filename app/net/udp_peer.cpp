/*
 * Builds a system socket address in the family of an already bound Qt socket and connects the
 * descriptor to it directly, bypassing Qt so that its own socket state is unchanged.
 */
#include "net/udp_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QUdpSocket>
#include <cerrno>
#include <cstring>

namespace zone {

bool fixDatagramPeer(QUdpSocket& socket, const QHostAddress& address, quint16 port, QString& error) {
    const auto descriptor = static_cast<int>(socket.socketDescriptor());
    if (descriptor < 0) {
        error = QStringLiteral("no socket");
        return false;
    }
    // Zeroed storage large enough for either family; fields not set below, such as the IPv6 flow
    // label, stay 0.
    sockaddr_storage peer{};
    socklen_t length = 0;
    if (socket.localAddress().protocol() == QAbstractSocket::IPv6Protocol) {
        // An IPv4 server seen from an IPv6 socket is addressed in its mapped form.
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&peer);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&v6->sin6_addr, &bytes, sizeof bytes);
        v6->sin6_scope_id = static_cast<uint32_t>(address.scopeId().toUInt());
        length = sizeof(sockaddr_in6);
    } else {
        bool isV4 = false;
        // Gives the address in host byte order, hence the htonl() below. An IPv4-mapped IPv6
        // address converts too; another IPv6 address has no IPv4 form and is refused.
        const quint32 v4Address = address.toIPv4Address(&isV4);
        if (!isV4) {
            error = QStringLiteral("address family differs from the socket's");
            return false;
        }
        auto* v4 = reinterpret_cast<sockaddr_in*>(&peer);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        v4->sin_addr.s_addr = htonl(v4Address);
        length = sizeof(sockaddr_in);
    }
    // On a UDP socket connect() sends nothing; it only records the peer in the kernel.
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&peer), length) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace zone

#pragma once

#include <QHostAddress>
#include <QString>

class QUdpSocket;

namespace zone {

/// Fixes the peer of a bound UDP socket at the system level: the kernel then delivers datagrams from
/// `address`:`port` only and drops those of every other sender, and the socket's local address becomes
/// the one its route to the peer uses. The socket stays bound for Qt, so datagrams are still sent and
/// received with their addresses. False with `error` set when the system refuses.
bool fixDatagramPeer(QUdpSocket& socket, const QHostAddress& address, quint16 port, QString& error);

}  // namespace zone

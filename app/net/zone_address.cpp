/*
 * Splits a zone address text into host and port, falling back to the default port whenever none
 * can be read.
 */
#include "net/zone_address.h"

#include "protocol/zone_tokens.h"

namespace zone {

namespace {
ZoneAddress bracketed(const QString& udpAddr) {
    const qsizetype close = udpAddr.indexOf(QLatin1Char(']'));
    if (close < 0) return {udpAddr, kDefaultZonePort};
    // For "[a::b]:9000" close is 5, so the host is the four characters "a::b" and the port 9000.
    const QString host = udpAddr.mid(1, close - 1);
    const QStringView rest = QStringView(udpAddr).mid(close + 1);
    if (!rest.startsWith(u':')) return {host, kDefaultZonePort};
    return {host, tokens::parseInt(rest.mid(1)).value_or(kDefaultZonePort)};
}
}  // namespace

ZoneAddress splitZoneAddress(const QString& udpAddr) {
    // IPv6 literals: "[addr]:port", or a bare literal (more than one ":") that carries no port.
    if (udpAddr.startsWith(QLatin1Char('['))) return bracketed(udpAddr);
    if (udpAddr.count(QLatin1Char(':')) > 1) return {udpAddr, kDefaultZonePort};
    const qsizetype colon = udpAddr.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) return {udpAddr, kDefaultZonePort};
    // "host:9001" gives 9001, while "host:" or "host:x" keeps the host and takes the default port.
    const auto port = tokens::parseInt(QStringView(udpAddr).mid(colon + 1));
    return {udpAddr.left(colon), port.value_or(kDefaultZonePort)};
}

}  // namespace zone

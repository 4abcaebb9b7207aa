/*
 * Builds a party id from 128 system random bits.
 */
#include <QRandomGenerator>
#include <array>

#include "state/party_state.h"

namespace social {

QString generateSecurePartyId() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    std::array<unsigned char, 16> bytes{};
    // Each word yields four bytes, lowest first.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
    // Version and variant bits overwrite random ones: 0xAB becomes 0x4B here, and 0xFF becomes
    // 0xBF below.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    QString id;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        id += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0'));
        // Hyphens follow bytes 4, 6, 8 and 10.
        if (i == 3 || i == 5 || i == 7 || i == 9) id += u'-';
    }
    return id;
}

}  // namespace social

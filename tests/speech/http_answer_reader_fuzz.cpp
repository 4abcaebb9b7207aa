// Fuzz target: the bytes of a model download's connection, read by the answer reader whole and again
// in blocks of sizes taken from the input, then the connection closes. Never crashes; both reads end
// the same way with the same heads and body; the body handed on is never longer than the bytes given,
// and a reader that has not ended has used every byte.
#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "services/voice/http_answer_reader.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

struct Outcome {
    bool ended = false;
    QString error;
    qint64 bodyBytes = 0;
    QByteArray bodyDigest;
    QList<int> statuses;
    QList<qint64> lengths;
    QList<QByteArray> ranges;

    bool operator==(const Outcome&) const = default;
};

// Feeds `bytes` in blocks of the sizes `sizes` gives in turn (a size of 0 gives the rest).
Outcome read(const QByteArray& bytes, const QByteArray& sizes) {
    voice::HttpAnswerReader reader;
    Outcome outcome;
    QCryptographicHash body(QCryptographicHash::Sha256);
    reader.onHead = [&](const voice::HttpHead& head) {
        outcome.statuses.append(head.status);
        outcome.lengths.append(head.contentLength.value_or(-1));
        outcome.ranges.append(head.contentRange);
    };
    reader.onBody = [&](QByteArrayView piece) { body.addData(piece); };
    qsizetype offset = 0;
    qsizetype turn = 0;
    while (offset < bytes.size() && !reader.ended()) {
        const qsizetype size = sizes.isEmpty() ? 0 : static_cast<unsigned char>(sizes[turn++ % sizes.size()]);
        const QByteArrayView block = QByteArrayView(bytes).sliced(offset, size == 0 ? bytes.size() - offset
                                                                                    : std::min(size, bytes.size() - offset));
        const qsizetype used = reader.feed(block);
        check(used >= 0 && used <= block.size());
        check(reader.ended() || used == block.size());
        offset += block.size();
    }
    reader.close();
    check(reader.ended());
    check(reader.bodyBytes() <= bytes.size());
    outcome.ended = reader.ended();
    outcome.error = reader.error();
    outcome.bodyBytes = reader.bodyBytes();
    outcome.bodyDigest = body.result();
    check(outcome.statuses.size() <= 1);
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The first bytes up to a NUL give the block sizes; the rest is the connection's bytes.
    const qsizetype split = input.indexOf('\0');
    const QByteArray sizes = split < 0 ? QByteArray() : input.left(split);
    const QByteArray bytes = split < 0 ? input : input.mid(split + 1);
    const Outcome whole = read(bytes, {});
    check(whole == read(bytes, sizes.isEmpty() ? QByteArray(1, '\1') : sizes));
    return 0;
}

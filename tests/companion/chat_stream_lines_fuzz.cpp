// Fuzz target: the event framing of a streamed reply. A body cut into pieces gives the same lines
// as the body in one piece, no line holds a line end, memory stays within the line cap, and each
// line decodes without a crash.
#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "services/voice/chat_completion_wire.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

constexpr qsizetype kMaxLineBytes = 1024;

struct Split {
    QList<QByteArray> lines;
    companion::EventLineSplitter::Result last = companion::EventLineSplitter::Result::more;
};

Split splitInPieces(QByteArrayView body, qsizetype pieceBytes) {
    companion::EventLineSplitter splitter(kMaxLineBytes);
    Split out;
    for (qsizetype at = 0; at < body.size() && out.last == companion::EventLineSplitter::Result::more; at += pieceBytes) {
        out.last = splitter.add(body.sliced(at, std::min(pieceBytes, body.size() - at)), [&](QByteArrayView line) {
            out.lines.append(line.toByteArray());
            return true;
        });
        check(splitter.pendingBytes() <= kMaxLineBytes);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const qsizetype pieceBytes = 1 + data[0] % 64;
    const QByteArrayView body(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    const Split pieces = splitInPieces(body, pieceBytes);
    for (const QByteArray& line : pieces.lines) {
        check(!line.contains('\n') && !line.contains('\r'));
        check(line.size() <= kMaxLineBytes + pieceBytes);
        const companion::StreamLine decoded = companion::decodeStreamLine(line);
        check(decoded.kind == companion::StreamLine::Kind::chunk || decoded.content.isEmpty());
    }
    if (pieces.last == companion::EventLineSplitter::Result::more) {
        const Split whole = splitInPieces(body, body.size() + 1);
        check(whole.last == companion::EventLineSplitter::Result::more);
        check(whole.lines == pieces.lines);
    }
    return 0;
}

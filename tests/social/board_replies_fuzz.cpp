// Fuzz target: every reply of the board's and direct messages' server functions must read or be
// refused, never crash.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "state/board_replies.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace social;
    const nakama::Result<QString> reply(
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const auto object = board_replies::objectOf(reply);
    if (object) {
        (void)board_replies::listOf<BoardCategory>(*object, "categories");
        (void)board_replies::listOf<DmThread>(*object, "threads");
    }
    const auto posts = board_replies::pageOf<BoardPost>(reply, "posts");
    const auto comments = board_replies::pageOf<BoardComment>(reply, "comments");
    // A page reads only from a JSON object.
    check(!posts || object);
    check(!comments || object);
    if (comments)
        for (const BoardComment& comment : comments->items)
            check(comment.isReply() == !comment.parentId.isEmpty());
    (void)board_replies::recordOf<BoardPost>(reply);
    (void)board_replies::recordOf<BoardComment>(reply);
    return 0;
}

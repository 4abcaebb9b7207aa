// The board and direct-message server functions over the peer's storage.
#include "game_server/peer_social.h"

#include <QString>
#include <algorithm>
#include <functional>

#include "game_server/peer_state.h"
#include "game_server/peer_tokens.h"

namespace game_server_peer {

namespace {

using base::json::Json;

constexpr int kTitleMax = 100;
constexpr int kBodyMax = 5000;
constexpr int kCommentMax = 1000;

// Bundles one call's inputs for the handlers. It holds references to the caller's state, user id
// and payload, so it must not be kept after the call returns.
struct SocialCall {
    PeerState& state;
    const std::string& userId;
    const Json& payload;
    std::int64_t nowMs;

    // A missing member reads as an empty string; use has where absent and empty must differ.
    std::string text(const char* key) const { return base::json::readString(payload, key).value_or(""); }
    bool has(const char* key) const { return base::json::readString(payload, key).has_value(); }
};


// Counts UTF-16 units, not bytes or visible characters: an accented Latin letter in composed form
// is 1, most emoji are 2.
int length(const std::string& text) { return int(QString::fromStdString(text).size()); }
std::string trimmed(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }

// Gives the refusal, or none when the text is accepted. Blank text is refused first, then length,
// then blocked words. The length includes surrounding spaces: with a limit of 100, 98 letters and
// 3 spaces are too long. Words match inside others and in any case, so a blocked "bad" also
// refuses "Badge".
std::optional<FunctionReply> checkText(const SocialCall& call, const std::string& text, int max) {
    if (trimmed(text).empty()) return refuse(kInvalidArgument, "empty text");
    if (length(text) > max) return refuse(kInvalidArgument, "text too long");
    for (const std::string& word : call.state.board().blockedWords) {
        if (QString::fromStdString(text).contains(QString::fromStdString(word), Qt::CaseInsensitive)) {
            return refuse(kInvalidArgument, "blocked word");
        }
    }
    return std::nullopt;
}

// The author name of a new post or comment: the one given, else the account's first character's.
std::optional<std::string> authorOf(const SocialCall& call) {
    // A user without characters gets no author name even when the payload gives one; the create
    // handlers then answer "character required".
    const auto& characters = call.state.characters(call.userId);
    if (characters.empty()) return std::nullopt;
    return call.has("authorName") ? call.text("authorName") : characters.front().name;
}

Json postJson(const PeerPost& post) {
    // Deleted comments stay in the list, so they are left out by hand: three comments with one
    // deleted count as 2.
    const auto count = std::count_if(post.comments.begin(), post.comments.end(), [](const PeerComment& c) { return !c.deleted; });
    return Json{{"postId", post.postId},         {"key", post.key},           {"categoryId", post.categoryId},
                {"authorId", post.authorId},     {"authorName", post.authorName}, {"title", post.title},
                {"body", post.body},             {"createdAt", post.createdAt},   {"editedAt", post.editedAt},
                {"commentCount", count}};
}

// The post is passed along for its id, which the output needs in each comment.
Json commentJson(const PeerPost& post, const PeerComment& c) {
    return Json{{"commentId", c.commentId}, {"key", c.key},         {"postId", post.postId},
                {"parentId", c.parentId},   {"authorId", c.authorId}, {"authorName", c.authorName},
                {"body", c.body},           {"createdAt", c.createdAt}, {"editedAt", c.editedAt},
                {"deleted", c.deleted}};
}

// An empty category searches all of them. The result points into the board's own list, so handlers
// can edit through it, but it should not be used after posts are inserted or erased.
PeerPost* findPost(const SocialCall& call, const std::string& categoryId, const std::string& key) {
    for (auto& [category, posts] : call.state.board().posts) {
        if (!categoryId.empty() && category != categoryId) continue;
        for (PeerPost& post : posts) {
            if (post.key == key) return &post;
        }
    }
    return nullptr;
}

// Posts carry two identifiers: the comment handlers find them by postId, while get, update and
// delete use the key. The two are separate random values and not interchangeable.
PeerPost* findPostById(const SocialCall& call, const std::string& postId) {
    for (auto& [category, posts] : call.state.board().posts) {
        for (PeerPost& post : posts) {
            if (post.postId == postId) return &post;
        }
    }
    return nullptr;
}

PeerComment* findComment(PeerPost& post, const std::string& key) {
    for (PeerComment& comment : post.comments) {
        if (comment.key == key) return &comment;
    }
    return nullptr;
}

FunctionReply categoryList(SocialCall& call) {
    Json list = Json::array();
    int sort = 0;
    for (const PeerBoardCategory& c : call.state.board().categories) {
        // The sort number is the position in the board's category list, counted from 0.
        list.push_back(Json{{"id", c.id}, {"name", c.name}, {"shortName", c.shortName}, {"description", ""}, {"sort", sort++}});
    }
    return ok(Json{{"categories", list}});
}

FunctionReply postList(SocialCall& call) {
    std::vector<const PeerPost*> posts;
    for (const auto& [category, list] : call.state.board().posts) {
        if (call.has("categoryId") && category != call.text("categoryId")) continue;
        for (const PeerPost& post : list) posts.push_back(&post);
    }
    // Newest first across the chosen categories. The stable sort keeps posts of the same moment in
    // list order, where postCreate puts the later one in front.
    std::stable_sort(posts.begin(), posts.end(), [](const PeerPost* a, const PeerPost* b) { return a->createdAt > b->createdAt; });
    // The cursor is a position in the sorted list, as text. Empty or non-numeric text reads as 0,
    // and a number past the end is cut to the list's size, which gives an empty page.
    const std::size_t start = std::min<std::size_t>(std::strtoull(call.text("cursor").c_str(), nullptr, 10), posts.size());
    Json items = Json::array();
    std::size_t position = start;
    for (; position < posts.size() && items.size() < kBoardPageSize; ++position) items.push_back(postJson(*posts[position]));
    // An empty cursor tells the client there is no more. With 45 posts and a page size of 20, say,
    // the cursors returned are "20", "40" and then "".
    return ok(Json{{"posts", items}, {"cursor", position < posts.size() ? std::to_string(position) : ""}});
}

FunctionReply postGet(SocialCall& call) {
    const PeerPost* post = findPost(call, call.text("categoryId"), call.text("key"));
    if (post == nullptr) return refuse(kNotFound, "post not found");
    return ok(Json{{"post", postJson(*post)}});
}

FunctionReply postCreate(SocialCall& call) {
    const std::string categoryId = call.text("categoryId");
    const auto& categories = call.state.board().categories;
    if (std::none_of(categories.begin(), categories.end(), [&](const auto& c) { return c.id == categoryId; })) {
        return refuse(kInvalidArgument, "unknown category");
    }
    const auto author = authorOf(call);
    if (!author) return refuse(kFailedPrecondition, "character required");
    // Tested ahead of checkText so that a long title gets its own message here; in postUpdate the
    // same title is answered with "text too long".
    if (length(call.text("title")) > kTitleMax) return refuse(kInvalidArgument, "title too long");
    if (auto refused = checkText(call, call.text("title"), kTitleMax)) return *refused;
    if (auto refused = checkText(call, call.text("body"), kBodyMax)) return *refused;
    // Filled by position, so the values must follow the order of PeerPost's fields. The 0 is the
    // edit time of a post not edited yet.
    PeerPost post{randomHex(8), randomHex(12), categoryId, call.userId, *author, call.text("title"), call.text("body"),
                  call.nowMs, 0, {}};
    // Indexing creates the category's list when this is its first post; the category itself was
    // checked above.
    auto& list = call.state.board().posts[categoryId];
    list.insert(list.begin(), post);
    return ok(postJson(post));
}

FunctionReply postUpdate(SocialCall& call) {
    PeerPost* post = findPost(call, call.text("categoryId"), call.text("key"));
    if (post == nullptr) return refuse(kNotFound, "post not found");
    if (post->authorId != call.userId) return refuse(kPermissionDenied, "not the author");
    // Both texts are checked before either is written, so a refused update leaves the post as it
    // was. Title and body are both required: a missing one reads as empty and is refused.
    if (auto refused = checkText(call, call.text("title"), kTitleMax)) return *refused;
    if (auto refused = checkText(call, call.text("body"), kBodyMax)) return *refused;
    post->title = call.text("title");
    post->body = call.text("body");
    post->editedAt = call.nowMs;
    return ok(postJson(*post));
}

FunctionReply postDelete(SocialCall& call) {
    PeerPost* post = findPost(call, call.text("categoryId"), call.text("key"));
    if (post == nullptr) return refuse(kNotFound, "post not found");
    if (post->authorId != call.userId) return refuse(kPermissionDenied, "not the author");
    // Uses the post's own category, because the one in the payload may be empty.
    auto& list = call.state.board().posts[post->categoryId];
    // Copied first: `post` points into the list being erased from, so its key could change or
    // vanish while the erase moves elements.
    const std::string key = post->key;
    std::erase_if(list, [&](const PeerPost& p) { return p.key == key; });
    return ok(Json{{"ok", true}});
}

FunctionReply commentList(SocialCall& call) {
    const PeerPost* post = findPostById(call, call.text("postId"));
    if (post == nullptr) return refuse(kNotFound, "post not found");
    Json items = Json::array();
    // Deleted comments are listed too, with their flag set and an empty body, so a reply's parent
    // can still be found. The list comes whole, hence the empty cursor.
    for (const PeerComment& comment : post->comments) items.push_back(commentJson(*post, comment));
    return ok(Json{{"comments", items}, {"cursor", ""}});
}

FunctionReply commentCreate(SocialCall& call) {
    PeerPost* post = findPostById(call, call.text("postId"));
    if (post == nullptr) return refuse(kNotFound, "post not found");
    const auto author = authorOf(call);
    if (!author) return refuse(kFailedPrecondition, "character required");
    if (auto refused = checkText(call, call.text("body"), kCommentMax)) return *refused;
    const std::string parentId = call.text("parentId");
    if (!parentId.empty()) {
        const auto parent = std::find_if(post->comments.begin(), post->comments.end(),
                                         [&](const PeerComment& c) { return c.commentId == parentId; });
        if (parent == post->comments.end()) return refuse(kNotFound, "parent not found");
        // Replies go one level deep: if B answers A, a reply to A is accepted and a reply to B is
        // refused.
        if (!parent->parentId.empty()) return refuse(kInvalidArgument, "nested reply not allowed");
    }
    post->comments.push_back(
        PeerComment{randomHex(8), randomHex(12), parentId, call.userId, *author, call.text("body"), call.nowMs, 0, false});
    return ok(commentJson(*post, post->comments.back()));
}

FunctionReply commentUpdate(SocialCall& call) {
    PeerPost* post = findPostById(call, call.text("postId"));
    // A missing post and a missing comment end in the same answer. A deleted comment counts as
    // missing here, so it cannot be given a new body.
    PeerComment* comment = post ? findComment(*post, call.text("key")) : nullptr;
    if (comment == nullptr || comment->deleted) return refuse(kNotFound, "comment not found");
    if (comment->authorId != call.userId) return refuse(kPermissionDenied, "not the author");
    if (auto refused = checkText(call, call.text("body"), kCommentMax)) return *refused;
    comment->body = call.text("body");
    comment->editedAt = call.nowMs;
    return ok(commentJson(*post, *comment));
}

FunctionReply commentDelete(SocialCall& call) {
    PeerPost* post = findPostById(call, call.text("postId"));
    PeerComment* comment = post ? findComment(*post, call.text("key")) : nullptr;
    if (comment == nullptr) return refuse(kNotFound, "comment not found");
    if (comment->authorId != call.userId) return refuse(kPermissionDenied, "not the author");
    // The entry is kept and only emptied, because replies refer to it by its commentId. Deleting
    // it a second time is accepted and changes nothing.
    comment->deleted = true;
    comment->body.clear();
    return ok(Json{{"ok", true}});
}

FunctionReply threadList(SocialCall& call) {
    std::vector<std::pair<std::string, const PeerThread*>> threads;
    // Threads are kept per user and then per peer. Indexing adds an empty entry for a user who has
    // none, which gives an empty list.
    for (const auto& [peer, thread] : call.state.threads()[call.userId]) threads.emplace_back(peer, &thread);
    std::stable_sort(threads.begin(), threads.end(), [](const auto& a, const auto& b) { return a.second->lastAt > b.second->lastAt; });
    Json list = Json::array();
    for (const auto& [peer, thread] : threads) {
        list.push_back(Json{{"peerId", peer}, {"peerName", thread->peerName}, {"lastMessage", thread->lastMessage},
                            {"lastAt", thread->lastAt}, {"unread", thread->unread}});
    }
    return ok(Json{{"threads", list}});
}

FunctionReply threadRead(SocialCall& call) {
    auto& mine = call.state.threads()[call.userId];
    // Looked up with find, so reading an unknown thread does not create one; the answer is ok
    // either way.
    const auto it = mine.find(call.text("peerId"));
    if (it != mine.end()) it->second.unread = 0;
    return ok(Json{{"ok", true}});
}

// Updates the thread summaries on both sides of a direct message; it does not send the message
// itself. Each user has a separate record of the conversation, so the names and unread counts
// differ between the two. The peer must be an existing account other than the caller.
FunctionReply sendTouch(SocialCall& call) {
    const std::string peerId = call.text("peerId");
    if (peerId.empty() || peerId == call.userId || call.state.accountByUserId(peerId) == nullptr) {
        return refuse(kInvalidArgument, "invalid peer");
    }
    const std::string message = call.text("message");
    PeerThread& mine = call.state.threads()[call.userId][peerId];
    // Without a name in the payload, the one stored earlier stays.
    if (!call.text("peerName").empty()) mine.peerName = call.text("peerName");
    mine.lastMessage = message;
    mine.lastAt = call.nowMs;
    // Writing to someone counts as having read the thread.
    mine.unread = 0;
    PeerThread& theirs = call.state.threads()[peerId][call.userId];
    std::string myName = call.text("myName");
    if (myName.empty()) myName = call.state.accountByUserId(call.userId)->username;
    theirs.peerName = myName;
    theirs.lastMessage = message;
    theirs.lastAt = call.nowMs;
    // Two messages from A leave B with 2 unread; when B answers, B's count returns to 0 and A's
    // goes to 1.
    ++theirs.unread;
    return ok(Json{{"ok", true}});
}

}  // namespace

std::optional<FunctionReply> runSocialFunction(PeerState& state, const std::string& userId, const std::string& id,
                                               const Json& payload, std::int64_t nowMs) {
    // Built once, on the first call, and shared by later ones. A new function has to be entered
    // here to be reachable.
    static const std::map<std::string, std::function<FunctionReply(SocialCall&)>> kFunctions = {
        {"board_category_list", categoryList}, {"board_post_list", postList},
        {"board_post_get", postGet},           {"board_post_create", postCreate},
        {"board_post_update", postUpdate},     {"board_post_delete", postDelete},
        {"board_comment_list", commentList},   {"board_comment_create", commentCreate},
        {"board_comment_update", commentUpdate}, {"board_comment_delete", commentDelete},
        {"dm_thread_list", threadList},        {"dm_thread_read", threadRead},
        {"dm_send_touch", sendTouch},
    };
    const auto function = kFunctions.find(id);
    // None means the id is not a social function; a refusal by a handler comes back as a reply
    // instead.
    if (function == kFunctions.end()) return std::nullopt;
    SocialCall call{state, userId, payload, nowMs};
    return function->second(call);
}

}  // namespace game_server_peer

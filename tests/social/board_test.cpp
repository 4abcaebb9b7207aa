/*
 * Tests the board client against a game server peer, from the calls that go out to the words shown
 * when one fails. Two signed-in accounts with characters act on the same board, so what one writes
 * is checked through the other's session. Injected replies and refusals stand for server answers
 * that the normal flow does not give. The last tests need no server: they read records straight
 * from JSON and map failure texts to messages.
 */
#include "features/board/social_error_texts.h"
#include "social_fixture.h"
#include "state/board_repository.h"

namespace {

using social::BoardRepository;
using social_test::run;

class BoardTest : public social_test::SocialTest {
protected:
    // Writing on the board needs a character, so both accounts get one before each test.
    void SetUp() override {
        SocialTest::SetUp();
        createCharacter(alice, "Alicia");
        createCharacter(bob, "Bobby");
    }

    void createCharacter(social_test::Player& player, const std::string& name) {
        // The name is pasted into the JSON without escaping, so it must not hold quotes or
        // backslashes.
        const auto reply = run(client_->rpc(*player.session, QStringLiteral("character_create"),
                                            QString::fromStdString(R"({"name":")" + name + R"(","gender":"female"})")));
        ASSERT_TRUE(reply) << reply.failure().text().toStdString();
    }

    // A new repository per call, bound to the player's own session; that session decides who the
    // author is.
    BoardRepository board(const social_test::Player& player) const { return BoardRepository(*client_, *player.session); }
};

TEST_F(BoardTest, aPostCommentedRepliedEditedAndDeletedIsSeenFromTheOtherClient) {
    const auto categories = run(board(alice).categoryList());
    ASSERT_TRUE(categories);
    ASSERT_GE(categories->size(), 1);
    const QString category = categories->first().id;
    EXPECT_FALSE(categories->first().label().isEmpty());

    const auto created = run(board(alice).postCreate(category, QStringLiteral("Selling armor"),
                                                     QStringLiteral("Cheap, ask in trade."), QStringLiteral("Alicia")));
    ASSERT_TRUE(created) << created.failure().text().toStdString();
    EXPECT_EQ(created->authorId, alice.session->userId());
    EXPECT_EQ(created->authorName, QStringLiteral("Alicia"));

    const auto listed = run(board(bob).postList(category));
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->items.size(), 1);
    const social::BoardPost post = listed->items[0];
    EXPECT_EQ(post.title, QStringLiteral("Selling armor"));
    // A single post fits on one page, so there is no cursor for a next one.
    EXPECT_TRUE(listed->cursor.isEmpty());

    // Empty parent arguments make this a top-level comment, while the reply below passes the id
    // and the key of its parent.
    const auto comment = run(board(bob).commentCreate(category, post.key, post.postId, QStringLiteral("How much?"),
                                                      {}, {}, QStringLiteral("Bobby")));
    ASSERT_TRUE(comment);
    EXPECT_FALSE(comment->isReply());
    const auto reply = run(board(alice).commentCreate(category, post.key, post.postId, QStringLiteral("100 gold"),
                                                      comment->commentId, comment->key));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->isReply());
    EXPECT_EQ(reply->authorName, QStringLiteral("Alicia"));  // the account's character by default
    // Replies go one level deep: the parent here is itself a reply, so the server refuses.
    const auto nested = run(board(bob).commentCreate(category, post.key, post.postId, QStringLiteral("deal"),
                                                     reply->commentId, reply->key));
    ASSERT_FALSE(nested);
    EXPECT_EQ(social_error_texts::commentError(nested.failure().text(), l10n::Lang::En),
              QStringLiteral("You can't reply to a reply."));

    ASSERT_TRUE(run(board(alice).postUpdate(category, post.key, QStringLiteral("Selling armor (sold)"), post.body)));
    const auto fetched = run(board(bob).postGet(category, post.key));
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->title, QStringLiteral("Selling armor (sold)"));
    EXPECT_GT(fetched->editedAt, 0);
    // The comment and its reply make 2; the refused nested reply must not be counted.
    EXPECT_EQ(fetched->commentCount, 2);
    // Bob is not the author, so his edit must fail although he holds the right key.
    EXPECT_FALSE(run(board(bob).postUpdate(category, post.key, QStringLiteral("mine now"), post.body)));

    ASSERT_TRUE(run(board(bob).commentUpdate(post.postId, comment->key, QStringLiteral("How much exactly?"))));
    ASSERT_TRUE(run(board(bob).commentDelete(category, post.postId, post.key, comment->key)));
    const auto comments = run(board(alice).commentList(category, post.postId, post.key));
    ASSERT_TRUE(comments);
    // The deleted comment keeps its place as a marked entry, so the reply beneath it still has a
    // parent and the list still holds 2 items.
    ASSERT_EQ(comments->items.size(), 2);
    EXPECT_TRUE(comments->items[0].deleted);
    EXPECT_EQ(comments->items[1].body, QStringLiteral("100 gold"));

    ASSERT_TRUE(run(board(alice).postDelete(category, post.key)));
    EXPECT_TRUE(run(board(bob).postList(category))->items.isEmpty());
    // A deleted post is gone both from the list and from a direct fetch, unlike a deleted comment.
    EXPECT_FALSE(run(board(bob).postGet(category, post.key)));
}

TEST_F(BoardTest, payloadsLeaveOutEmptyKeysAndKeepTheirOrder) {
    // Drops the calls made during set-up, so that the indexes below count from this test's own
    // requests.
    peer_.clearCalls();
    ASSERT_TRUE(run(board(alice).postList({}, {})));
    ASSERT_TRUE(run(board(alice).postList(QStringLiteral("free"), QStringLiteral("20"))));
    ASSERT_TRUE(run(board(alice).postCreate(QStringLiteral("free"), QStringLiteral("t"), QStringLiteral("b"))));
    const auto calls = peer_.callsTo("board_post_list");
    ASSERT_EQ(calls.size(), 2u);
    // An empty category and an empty cursor are left out altogether rather than sent as empty
    // strings.
    EXPECT_EQ(calls[0].payload, "{}");
    EXPECT_EQ(calls[1].payload, R"({"categoryId":"free","cursor":"20"})");
    // No author name was given, so the payload has no key for it. The strings are compared whole,
    // which pins the order of the keys too.
    EXPECT_EQ(peer_.callsTo("board_post_create")[0].payload, R"({"categoryId":"free","title":"t","body":"b"})");
    // A call without any deadline reads as 0 here and fails the check as well.
    EXPECT_EQ(peer_.callsTo("board_post_create")[0].deadlineMs.value_or(0) > 9000, true);
}

TEST_F(BoardTest, pagesOfPostsFollowTheCursor) {
    // 25 posts make one full page of 20 with a cursor and a last page of 5 without one.
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(run(board(alice).postCreate(QStringLiteral("trade"), QStringLiteral("p%1").arg(i), QStringLiteral("b"))));
    }
    const auto first = run(board(bob).postList(QStringLiteral("trade")));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->items.size(), 20);
    ASSERT_FALSE(first->cursor.isEmpty());
    const auto second = run(board(bob).postList(QStringLiteral("trade"), first->cursor));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->items.size(), 5);
    EXPECT_TRUE(second->cursor.isEmpty());
}

TEST_F(BoardTest, refusalsCarryTheirWords) {
    struct Case {
        QString title;
        QString body;
        QString expected;
    };
    // The first two rows differ in which field is too long, yet both must end in the same message.
    const Case cases[] = {
        {QString(101, u't'), QStringLiteral("b"), QStringLiteral("The content is too long.")},
        {QStringLiteral("t"), QString(5001, u'b'), QStringLiteral("The content is too long.")},
        {QStringLiteral("t"), QStringLiteral("a badword here"), QStringLiteral("Your message contains a blocked word.")},
    };
    for (const Case& c : cases) {
        // Refused by the server peer; the test then maps the raw failure text to the words for the
        // screen.
        const auto refused = run(board(alice).postCreate(QStringLiteral("free"), c.title, c.body));
        ASSERT_FALSE(refused);
        EXPECT_EQ(social_error_texts::writeError(refused.failure().text(), l10n::Lang::En), c.expected);
    }
    // An account without a character cannot write.
    social_test::Player carol;
    // Signed in directly, without createCharacter, which is the one thing that sets this account
    // apart from the others.
    carol.session = signIn("carol-identity-uid");
    const auto noCharacter = run(BoardRepository(*client_, *carol.session).postCreate(QStringLiteral("free"), QStringLiteral("t"), QStringLiteral("b")));
    ASSERT_FALSE(noCharacter);
    EXPECT_EQ(social_error_texts::writeError(noCharacter.failure().text(), l10n::Lang::Ko),
              QStringLiteral("캐릭터를 먼저 만들어야 합니다."));
    // A rate limit the server reports.
    peer_.inject("board_post_list", game_server_peer::InjectedFailure::refusal("too fast"));
    const auto limited = run(board(alice).postList(QStringLiteral("free")));
    ASSERT_FALSE(limited);
    EXPECT_EQ(social_error_texts::boardListError(limited.failure().text(), l10n::Lang::Ja),
              QStringLiteral("しばらくしてからもう一度お試しください。"));
}

TEST_F(BoardTest, repliesThatAreNotObjectsFail) {
    // An empty object is valid JSON but holds no post, so fetching a single record must fail.
    peer_.inject("board_post_get", game_server_peer::InjectedFailure::reply("{}"));
    EXPECT_FALSE(run(board(alice).postGet(QStringLiteral("free"), QStringLiteral("k"))));
    peer_.inject("board_post_list", game_server_peer::InjectedFailure::reply(""));
    const auto empty = run(board(alice).postList(QStringLiteral("free")));
    ASSERT_TRUE(empty);  // no payload reads as {}
    EXPECT_TRUE(empty->items.isEmpty());
    // A list answer has to be an object; an array is refused even though it parses.
    peer_.inject("board_post_list", game_server_peer::InjectedFailure::reply("[1]"));
    EXPECT_FALSE(run(board(alice).postList(QStringLiteral("free"))));
    peer_.inject("board_post_delete", game_server_peer::InjectedFailure::reply("[1]"));
    // Deleting succeeds on any accepted call, because nothing is read from the reply.
    EXPECT_TRUE(run(board(alice).postDelete(QStringLiteral("free"), QStringLiteral("k"))));
    // A null list does not spoil the page, and a numeric cursor is turned into text, so 7 can be
    // sent back as "7".
    peer_.inject("board_post_list", game_server_peer::InjectedFailure::reply(R"({"posts":null,"cursor":7})"));
    const auto numeric = run(board(alice).postList(QStringLiteral("free")));
    ASSERT_TRUE(numeric);
    EXPECT_EQ(numeric->cursor, QStringLiteral("7"));
}

struct RecordCase {
    const char* json;
    std::int64_t createdAt;
    bool deleted;
};

TEST(BoardRecords, readTheirFieldsByTheRules) {
    // Text fields accept numbers, so 5 becomes "5", but number fields do not accept text, so "123"
    // reads as 0. The missing editedAt reads as 0 too.
    const auto post = social::BoardPost::fromJson(*base::json::parse(R"({"postId":5,"createdAt":"123","title":null})"));
    EXPECT_EQ(post.postId, QStringLiteral("5"));
    EXPECT_EQ(post.createdAt, 0);
    EXPECT_EQ(post.editedAt, 0);
    EXPECT_TRUE(post.title.isEmpty());
    // Only a JSON boolean counts as deleted; the string "true" does not.
    EXPECT_FALSE(social::BoardComment::fromJson(*base::json::parse(R"({"deleted":"true"})")).deleted);
    EXPECT_TRUE(social::BoardComment::fromJson(*base::json::parse(R"({"deleted":true})")).deleted);
    // A fraction is not a whole count, so 2.5 reads as 0 rather than being rounded.
    EXPECT_EQ(social::DmThread::fromJson(*base::json::parse(R"({"unread":2.5,"lastAt":9})")).unread, 0);
}

TEST(SocialErrorTexts, eachScreenLooksForItsWordsInOrder) {
    using namespace social_error_texts;
    // The text matches two rules; the blocked word is looked for first and wins over the rate
    // limit.
    EXPECT_EQ(dmSendError(QStringLiteral("blocked and too fast"), l10n::Lang::En),
              QStringLiteral("Your message contains a blocked word."));
    EXPECT_EQ(dmSendError(QStringLiteral("DEADLINE_EXCEEDED: slow"), l10n::Lang::Zh), QStringLiteral("发送失败：DEADLINE_EXCEEDED: slow"));
    // A login message from the server passes through unchanged, even on an English screen.
    EXPECT_EQ(boardListError(QStringLiteral("로그인 필요"), l10n::Lang::En), QStringLiteral("로그인 필요"));
    // Text that matches no rule of this screen is kept whole behind the screen's own failure
    // prefix.
    EXPECT_EQ(boardListError(QStringLiteral("Blocked"), l10n::Lang::En), QStringLiteral("Failed to load: Blocked"));
    EXPECT_EQ(commentError(QStringLiteral("x"), l10n::Lang::Ko), QStringLiteral("실패: x"));
    EXPECT_EQ(writeError(QStringLiteral("x"), l10n::Lang::Ja), QStringLiteral("保存に失敗しました: x"));
}

}  // namespace

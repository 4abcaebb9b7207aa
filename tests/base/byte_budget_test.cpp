// Byte budget: reservations that fit go at once, the rest wait in order of arrival, one larger than
// the budget goes alone, and what is held never exceeds the budget otherwise.
#include "base/byte_budget.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <map>
#include <string>
#include <vector>

#include "base/event_loop.h"

namespace {

/// Reservations made by name; each keeps its grant until the test releases it.
class Reservations {
public:
    explicit Reservations(base::ByteBudget& budget) : budget_(budget) {}

    // The coroutine starts within this call. When the bytes fit, the name is in `order` before
    // reserve() returns; otherwise it is suspended at co_await and finishes on a later turn of the
    // event loop.
    void reserve(const std::string& name, std::int64_t bytes) {
        // The lambda captures nothing, because the closure is a temporary that is gone when a
        // waiting coroutine resumes. Its parameters are kept in the coroutine frame, and the name
        // is copied there.
        [](Reservations* self, std::string name, std::int64_t bytes) -> QCoro::Task<> {
            base::ByteBudget::Grant grant = co_await self->budget_.reserve(bytes);
            self->order.push_back(name);
            self->grants_[name] = std::move(grant);
        }(this, name, bytes);
    }
    // Erasing the entry destroys the grant, and that gives the bytes back to the budget.
    void release(const std::string& name) { grants_.erase(name); }
    bool granted(const std::string& name) const { return grants_.contains(name); }

    /// Names in the order their grants arrived.
    std::vector<std::string> order;

private:
    base::ByteBudget& budget_;
    std::map<std::string, base::ByteBudget::Grant> grants_;
};

TEST(ByteBudget, reservationsThatFitGoAtOnceAndTheNextWaitsForRoom) {
    base::ByteBudget budget(10);
    // Declared after the budget, so remaining grants are destroyed while the budget still exists.
    Reservations r(budget);
    r.reserve("a", 4);
    r.reserve("b", 6);
    EXPECT_EQ(r.order, (std::vector<std::string>{"a", "b"})) << "both fit: no turn of the loop needed";
    r.reserve("c", 3);
    // Turning the loop first shows that "c" really waits for room and is not merely due on the
    // next turn.
    base::flushPostedEvents();
    EXPECT_FALSE(r.granted("c"));
    EXPECT_EQ(budget.waiting(), 1u);

    r.release("a");
    EXPECT_FALSE(r.granted("c")) << "the waiter resumes on a later turn, not inside the release";
    // 10 held less 4 from "a" plus 3 for "c".
    EXPECT_EQ(budget.held(), 9) << "but its bytes are counted from the release on";
    base::flushPostedEvents();
    EXPECT_TRUE(r.granted("c"));
    // The peak comes from "a" and "b" together; admitting "c" early would have made it 13.
    EXPECT_EQ(budget.peakHeld(), 10);

    r.release("b");
    r.release("c");
    EXPECT_EQ(budget.held(), 0);
}

TEST(ByteBudget, aReservationLargerThanTheBudgetWaitsUntilNothingIsHeldThenGoesAlone) {
    base::ByteBudget budget(10);
    Reservations r(budget);
    r.reserve("small", 3);
    r.reserve("huge", 25);
    r.reserve("after", 2);
    base::flushPostedEvents();
    // "after" would fit beside "small" (3 + 2), but it queues behind "huge".
    EXPECT_EQ(r.order, (std::vector<std::string>{"small"}));

    r.release("small");
    base::flushPostedEvents();
    EXPECT_EQ(r.order, (std::vector<std::string>{"small", "huge"}));
    // 25 bytes are held against a budget of 10, so "after" has to wait for the release of "huge".
    EXPECT_FALSE(r.granted("after")) << "nothing goes beside the oversized one";

    r.release("huge");
    base::flushPostedEvents();
    EXPECT_TRUE(r.granted("after"));
    r.release("after");
    EXPECT_EQ(budget.held(), 0);
    EXPECT_EQ(budget.waiting(), 0u);
}

TEST(ByteBudget, anEmptyBudgetLetsAnOversizedReservationGoAtOnce) {
    base::ByteBudget budget(10);
    Reservations r(budget);
    r.reserve("huge", 25);
    // No loop turn is needed: with nothing held, even 25 bytes are granted inside the call.
    EXPECT_TRUE(r.granted("huge"));
}

TEST(ByteBudget, waitersAreServedInTheOrderTheyCameEvenWhenALaterOneWouldFit) {
    base::ByteBudget budget(10);
    Reservations r(budget);
    r.reserve("first", 8);
    r.reserve("big", 7);
    r.reserve("tiny", 1);  // would fit beside "first", but "big" came before it
    base::flushPostedEvents();
    EXPECT_EQ(r.order, (std::vector<std::string>{"first"}));

    r.release("first");
    base::flushPostedEvents();
    EXPECT_EQ(r.order, (std::vector<std::string>{"first", "big", "tiny"}))
        << "one release admits every waiter that fits";
    // "big" and "tiny" fit together, 7 + 1.
    EXPECT_EQ(budget.held(), 8);
    EXPECT_LE(budget.peakHeld(), 10);
}

TEST(ByteBudget, aGrantHandedOnReleasesItsBytesOnceAndANegativeReservationHoldsNothing) {
    base::ByteBudget budget(10);
    std::vector<std::int64_t> held;
    // Pointers are passed as parameters for the same reason as in Reservations::reserve: nothing
    // may depend on the closure itself.
    [](base::ByteBudget* budget, std::vector<std::int64_t>* held) -> QCoro::Task<> {
        base::ByteBudget::Grant first = co_await budget->reserve(6);
        base::ByteBudget::Grant second = std::move(first);
        // Overwriting the moved-from grant must release nothing, so 6 bytes are still held
        // afterwards.
        first = base::ByteBudget::Grant();
        held->push_back(budget->held());
        second.reset();
        // A second reset has to be harmless; giving the bytes back twice would leave -6 held.
        second.reset();
        held->push_back(budget->held());
        // A negative request counts as zero. Taken literally, it would lower the held total and
        // make room that does not exist.
        const base::ByteBudget::Grant none = co_await budget->reserve(-5);
        held->push_back(none.bytes());
        held->push_back(budget->held());
    }(&budget, &held);
    EXPECT_EQ(held, (std::vector<std::int64_t>{6, 0, 0, 0}));
}

}  // namespace

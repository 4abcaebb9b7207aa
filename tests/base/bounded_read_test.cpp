/*
 * Checks that a bounded read returns the whole contents up to the limit, and nothing at all for
 * anything longer. Each size is read from a memory buffer and from a sequential device that
 * delivers small pieces, so a reader that trusts one short read would fail.
 */
#include "base/bounded_read.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <algorithm>
#include <cstring>

namespace {

// A device that hands out at most a few bytes per read, as a pipe or a socket does.
class TrickleDevice : public QIODevice {
public:
    // Unbuffered, so QIODevice does not read ahead and handedOut() reflects what the reader asked
    // for.
    explicit TrickleDevice(QByteArray data) : data_(std::move(data)) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    qint64 handedOut() const { return at_; }

protected:
    qint64 readData(char* out, qint64 max) override {
        // Ten bytes go out as 3, 3, 3 and 1; after that n is 0 and the device reports -1.
        const qint64 n = std::min({max, qint64(3), qint64(data_.size()) - at_});
        if (n <= 0) return -1;
        memcpy(out, data_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 at_ = 0;
};

TEST(ReadAtMost, givesTheWholeContentsUpToTheLimitAndNothingBeyondIt) {
    constexpr qint64 kLimit = 100;
    struct Case {
        qint64 size;
        bool whole;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{kLimit, true}, Case{kLimit + 1, false},
                         Case{100 * kLimit, false}}) {
        SCOPED_TRACE(c.size);
        QByteArray data(c.size, 'x');
        // The running alphabet exposes lost or repeated pieces, which a uniform fill would hide.
        for (qint64 i = 0; i < c.size; ++i) data[i] = char('a' + i % 26);

        QBuffer buffer(&data);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const auto fromBuffer = base::readAtMost(buffer, kLimit);
        // One byte past the limit may be consumed, enough to tell 100 bytes from 101.
        EXPECT_LE(buffer.pos(), kLimit + 1);

        TrickleDevice trickle(data);
        const auto fromTrickle = base::readAtMost(trickle, kLimit);
        EXPECT_LE(trickle.handedOut(), kLimit + 1);

        for (const auto& got : {fromBuffer, fromTrickle}) {
            ASSERT_EQ(got.has_value(), c.whole);
            if (got) EXPECT_EQ(*got, data);
        }
    }
}

}  // namespace

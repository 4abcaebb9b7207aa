/*
 * Checks how the text of a process's memory mappings is split into resident bytes per kind. Fixed
 * samples go through residentPartsOf, where the kind depends on the path, the permissions and the
 * neighbouring mappings. The last test then measures the running process through
 * currentResidentParts and compares the sum with the kernel's own figure.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>

#include "base/resident_parts.h"

namespace {

// One mapping of each kind, with resident sizes in KiB that tell the kinds apart in the sums.
const char* const kSmaps = R"(55d0a0000000-55d0a0001000 r--p 00000000 fe:00 100 /usr/bin/virnak
Size:                  4 kB
Rss:                   1 kB
Pss:                   1 kB
55d0a0001000-55d0a0002000 r-xp 00001000 fe:00 100 /usr/bin/virnak
Rss:                   2 kB
55d0a0002000-55d0a0003000 rw-p 00002000 fe:00 100 /usr/bin/virnak
Rss:                   4 kB
55d0a1000000-55d0a2000000 rw-p 00000000 00:00 0                          [heap]
Rss:                 100 kB
7f0000000000-7f0000400000 rw-p 00000000 00:00 0 
Rss:                 200 kB
7f0000400000-7f0004000000 ---p 00000000 00:00 0 
Rss:                   0 kB
7f1000000000-7f1000001000 ---p 00000000 00:00 0 
Rss:                   0 kB
7f1000001000-7f1000801000 rw-p 00000000 00:00 0 
Rss:                  20 kB
VmFlags: rd wr mr mw me ac nh
7f1000801000-7f1000802000 ---p 00000000 00:00 0 
Rss:                   0 kB
7f1000802000-7f1001002000 rw-p 00000000 00:00 0 
Rss:                  30 kB
7f2000000000-7f2000100000 rw-p 00000000 00:00 0 
Rss:                1000 kB
7f2000200000-7f2000300000 r--p 00000000 fe:00 200 /usr/share/fonts/noto/NotoSans-Regular.ttf
Rss:                3000 kB
7f2000300000-7f2000400000 r--p 00000000 fe:00 201 /usr/lib/locale/C.utf8/LC_CTYPE
Rss:               10000 kB
7f2000400000-7f2000401000 r-xp 00000000 fe:00 202 /opt/my libs/libgame.so.1
Rss:               40000 kB
7f2000401000-7f2000402000 rw-p 00001000 fe:00 202 /opt/my libs/libgame.so.1
Rss:               80000 kB
7f2000500000-7f2000600000 rw-s 00000000 00:06 300 /dev/dri/renderD128
Rss:              100000 kB
7f2000600000-7f2000601000 rw-p 00000000 00:00 0                          [anon:glibc: malloc arena]
Rss:              200000 kB
7ffd00000000-7ffd00021000 rw-p 00000000 00:00 0                          [stack]
Rss:              400000 kB
7ffd00100000-7ffd00102000 r-xp 00000000 00:00 0                          [vdso]
Rss:             1000000 kB
)";

// 64-bit, so the KiB sums multiplied by it below are computed in 64 bits too.
constexpr qint64 kKiB = 1024;

// The sizes are chosen so that a mapping counted under the wrong kind changes two sums by a
// recognisable amount. The first mapping also has Size and Pss lines, and its share of the code
// sum stays 1, so only Rss is added.
TEST(ResidentParts, eachMappingCountsUnderItsKind) {
    const base::ResidentParts parts = base::residentPartsOf(QByteArray(kSmaps));
    struct Case {
        const char* kind;
        qint64 bytes;
        qint64 expectedKiB;
    };
    // The unnamed mappings are told apart by what adjoins them. The 200 KiB one is followed by 60
    // MiB of inaccessible space, the rest of a 64 MiB arena, so it is heap. The 20 and 30 KiB ones
    // each start right after a 4 KiB guard page, so they are stacks. The 1000 KiB one touches no
    // inaccessible mapping and is a block.
    const Case cases[] = {
        {"heap: the main heap, an arena's used part, a named arena", parts.heap, 100 + 200 + 200000},
        {"blocks: a mapping of its own", parts.blocks, 1000},
        {"stacks: above a guard page, below the next stack's guard, and the main one", parts.stacks,
         20 + 30 + 400000},
        {"code: the program and a library whose path holds a space, with their data", parts.code,
         1 + 2 + 4 + 40000 + 80000},
        {"fonts", parts.fonts, 3000},
        {"files", parts.files, 10000},
        {"other: a device and the kernel's page", parts.other, 100000 + 1000000},
    };
    for (const Case& c : cases) EXPECT_EQ(c.bytes, c.expectedKiB * kKiB) << c.kind;
    // Every Rss in the sample appears here once, so a mapping that is dropped or counted twice
    // shows even if the sums by kind were changed along with it.
    EXPECT_EQ(parts.total(), (1 + 2 + 4 + 100 + 200 + 20 + 30 + 1000 + 3000 + 10000 + 40000 + 80000 + 100000 + 200000 +
                              400000 + 1000000) *
                                 kKiB);
}

// A block the allocator mapped on its own may land just below a thread stack's guard page; only an
// arena's inaccessible rest, far larger than a guard, makes the mapping below it heap.
TEST(ResidentParts, aBlockJustBelowAStackGuardIsABlock) {
    // The block spans 0x380000 bytes, which is 3584 KiB and all resident. The inaccessible mapping
    // above it is a single 4 KiB page, and the 8 MiB above that page are the stack.
    const char* const smaps = R"(7f3000000000-7f3000380000 rw-p 00000000 00:00 0 
Rss:                3584 kB
7f3000380000-7f3000381000 ---p 00000000 00:00 0 
Rss:                   0 kB
7f3000381000-7f3000b81000 rw-p 00000000 00:00 0 
Rss:                  16 kB
)";
    const base::ResidentParts parts = base::residentPartsOf(QByteArray(smaps));
    EXPECT_EQ(parts.blocks, 3584 * kKiB);
    EXPECT_EQ(parts.heap, 0);
    EXPECT_EQ(parts.stacks, 16 * kKiB);
}

TEST(ResidentParts, textWithoutMappingsCountsNothing) {
    EXPECT_EQ(base::residentPartsOf(QByteArray()), base::ResidentParts{});
    // An Rss line with no mapping header before it belongs to nothing and is not counted.
    EXPECT_EQ(base::residentPartsOf(QByteArray("Rss: 12 kB\nnot a mapping\n")), base::ResidentParts{});
}

TEST(ResidentParts, describesEveryPartInWholeMegabytes) {
    base::ResidentParts parts;
    parts.heap = 12 << 20;
    // The 1000 spare bytes must not show: the text gives 40MB.
    parts.blocks = (40 << 20) + 1000;
    parts.code = 30 << 20;
    EXPECT_EQ(parts.describe(), QStringLiteral("heap 12MB blocks 40MB stacks 0MB code 30MB fonts 0MB files 0MB other 0MB"));
}

// Resident size in KiB from the VmRSS line. Dropping the six characters of the label and trimming
// leaves text such as "5120 kB", whose first word is the number. Returns 0 when the file cannot be
// opened or has no such line.
qint64 residentKiBFromStatus() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The parts of this very process add up to its resident size as the kernel reports it.
TEST(ResidentParts, thisProcessPartsAddUpToItsResidentSize) {
    // Reading the mappings takes memory of its own: the sum lies between the sizes before and after.
    const qint64 beforeKiB = residentKiBFromStatus();
    const std::optional<base::ResidentParts> parts = base::currentResidentParts();
    const qint64 afterKiB = residentKiBFromStatus();
    ASSERT_TRUE(parts.has_value());
    // A zero means the status could not be read, which would make the bounds below meaningless.
    ASSERT_GT(beforeKiB, 0);
    EXPECT_GT(parts->code, 0);
    // Added together because the allocator may serve a request from the heap or from a mapping of
    // its own.
    EXPECT_GT(parts->heap + parts->blocks, 0);
    // Five percent of the larger reading. With 100000 KiB before and 102000 after, the slack is
    // 5100 KiB and sums from 94900 to 107100 KiB pass. The min and max below allow for a process
    // that shrank between the readings.
    const double slack = 0.05 * double(std::max(beforeKiB, afterKiB) * kKiB);
    EXPECT_GE(double(parts->total()), double(std::min(beforeKiB, afterKiB) * kKiB) - slack);
    EXPECT_LE(double(parts->total()), double(std::max(beforeKiB, afterKiB) * kKiB) + slack);
}

}  // namespace

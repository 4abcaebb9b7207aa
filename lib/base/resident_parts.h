#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace base {

/// The process's resident memory by kind of mapping, in bytes.
struct ResidentParts {
    /// The allocator's arenas: the main heap and the arenas of other threads.
    qint64 heap = 0;
    /// Other anonymous mappings: blocks large enough to be mapped on their own (decoded images,
    /// buffers) and whatever libraries map for themselves.
    qint64 blocks = 0;
    /// The main thread's stack and the stacks of the other threads.
    qint64 stacks = 0;
    /// Files with code in them, the program and its shared libraries, with their data.
    qint64 code = 0;
    /// Font files.
    qint64 fonts = 0;
    /// Other mapped files (locale and Unicode tables, caches).
    qint64 files = 0;
    /// Devices, shared memory and the kernel's own pages.
    qint64 other = 0;

    qint64 total() const { return heap + blocks + stacks + code + fonts + files + other; }
    /// "heap 12MB blocks 40MB stacks 1MB code 30MB fonts 2MB files 3MB other 0MB", in whole MiB.
    QString describe() const;
    friend bool operator==(const ResidentParts&, const ResidentParts&) = default;
};

/// Sorts the resident pages listed in the text of /proc/<pid>/smaps by kind of mapping.
ResidentParts residentPartsOf(const QByteArray& smaps);

/// This process's resident parts; none where /proc/self/smaps cannot be read. Reads every mapping,
/// which takes a few milliseconds in a large process: not for every frame.
std::optional<ResidentParts> currentResidentParts();

}  // namespace base

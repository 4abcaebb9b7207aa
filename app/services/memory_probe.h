#pragma once

#include <QString>
#include <cstdint>

namespace core {

/// The process's resident set size in bytes, or -1 when it cannot be read.
std::int64_t currentRssBytes();

/// "rss=<MiB rounded to nearest>MB avail=n/a", with "n/a" for a size that could not be read.
QString memoryReport();
QString memoryReportFor(std::int64_t rssBytes);

}  // namespace core

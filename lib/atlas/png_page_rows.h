#pragma once

#include <QString>
#include <memory>

#include "atlas/page_compaction.h"

namespace atlas {

/// The rows of a PNG file, read a few at a time with the pixels the image cache's decode gives: an
/// 8-bit palette image as its indices and colour table, an 8-bit RGBA image in premultiplied colour.
/// Null for a file that cannot be opened or read, an interlaced image, or another kind of PNG.
std::unique_ptr<PageRows> openPngPageRows(const QString& path);

}  // namespace atlas

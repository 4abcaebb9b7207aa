/*
 * Turns the text of an atlas file into pages and regions, and answers questions about the result.
 * A line-by-line reader decides from the current block what each line means and throws on the
 * first malformed one; parseAtlas catches that and returns an error value instead. Lookups hand
 * out pointers into the parsed data's region list, so that list must outlive them and stay
 * unchanged. A typical path is parseAtlas, then findRegions for a name, then selectFrames to order
 * what was found.
 */
#include "atlas/texture_atlas.h"

#include <QRegularExpression>
#include <algorithm>

#include "base/log.h"

namespace atlas {

namespace {

// Thrown by Reader and caught in parseAtlas, so it does not leave this translation unit.
struct Fail {
    int line;
    QString message;
};

/// The largest magnitude of a coordinate or size in the file, far past any page's side: every rectangle,
/// ring and placement in a frame built from such numbers fits in an int many times over.
constexpr int kMaxCoordinate = 65535;

/// Whether a page image path stays inside the atlas's folder: relative, without a ".." part.
bool staysInFolder(const QString& path) {
    // Backslashes count as separators too, so "a\..\b.png" is refused like "a/../b.png". Only a
    // whole part equal to ".." matches: "a..b.png" passes.
    const QString slashed = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return !slashed.startsWith(QLatin1Char('/')) && !slashed.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

/// Comma-separated integers of a value; empty when any part is not an integer.
std::optional<std::vector<int>> ints(const QString& value, int count) {
    const QStringList parts = value.split(QLatin1Char(','));
    // The number of parts must match exactly: "1,2," has three parts and fails for a count of 2.
    if (parts.size() != count) return std::nullopt;
    std::vector<int> out;
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
        out.push_back(v);
    }
    return out;
}

// Holds the lines and the number of the current one, which fail() puts into the error. Meant for a
// single read() per text.
class Reader {
public:
    // "\r\n" comes first in the pattern so that it splits once. Split as two breaks, it would add
    // a blank line after every line, which ends the page block and throws off the line numbers.
    explicit Reader(const QString& text) : lines_(text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {}

    AtlasData read() {
        AtlasData data;
        bool inPage = false;
        // Points into data.regions, which may reallocate when it grows; it is set again right
        // after each push_back and cleared at a blank line, so it does not dangle.
        AtlasRegion* region = nullptr;
        for (lineNo_ = 1; lineNo_ <= int(lines_.size()); ++lineNo_) {
            const QString line = lines_[lineNo_ - 1].trimmed();
            if (line.isEmpty()) {
                inPage = false;
                region = nullptr;
                continue;
            }
            // A line without a colon is a name. The first one in a block names the page, each
            // later one a region. Only the first colon splits a key from its value, so a value may
            // contain more.
            const int colon = line.indexOf(QLatin1Char(':'));
            if (colon < 0) {
                if (!inPage) {
                    if (!staysInFolder(line)) fail(QStringLiteral("page path leaves the atlas folder"));
                    data.pages.push_back(AtlasPage{});
                    data.pages.back().imagePath = line;
                    inPage = true;
                } else {
                    data.regions.push_back(AtlasRegion{});
                    region = &data.regions.back();
                    region->name = line;
                    // A region name is only reached while inPage is set, so at least one page
                    // exists and the index is 0 or more.
                    region->page = int(data.pages.size()) - 1;
                }
                continue;
            }
            const QString key = line.left(colon).trimmed();
            const QString value = line.mid(colon + 1).trimmed();
            // Once a region has begun, keys go to it and no longer to the page. Outside a block
            // they go to the file's own extras, which also holds for such lines after a later
            // blank line.
            if (region) regionField(*region, key, value);
            else if (inPage) pageField(data.pages.back(), key, value);
            else data.extras.emplace_back(key, value);
        }
        // Waits for the end because a region's size line may follow its orig line.
        for (AtlasRegion& r : data.regions) finish(r);
        return data;
    }

private:
    [[noreturn]] void fail(const QString& message) const { throw Fail{lineNo_, message}; }

    std::vector<int> need(const QString& key, const QString& value, int count) const {
        auto v = ints(value, count);
        if (!v) fail(QStringLiteral("\"%1\" needs %2 integers").arg(key).arg(count));
        return *v;
    }

    /// As `need`, for coordinates and sizes: each within kMaxCoordinate of 0.
    std::vector<int> coordinates(const QString& key, const QString& value, int count) const {
        std::vector<int> v = need(key, value, count);
        for (const int n : v)
            if (n < -kMaxCoordinate || n > kMaxCoordinate)
                fail(QStringLiteral("\"%1\" holds a number past %2").arg(key).arg(kMaxCoordinate));
        return v;
    }

    void pageField(AtlasPage& page, const QString& key, const QString& value) const {
        if (key == QLatin1String("size")) {
            const auto v = coordinates(key, value, 2);
            if (v[0] < 0 || v[1] < 0) fail(QStringLiteral("negative page size"));
            page.size = QSize(v[0], v[1]);
        } else if (key == QLatin1String("format")) {
            page.format = value;
        } else if (key == QLatin1String("filter")) {
            page.filter = value;
        } else if (key == QLatin1String("repeat")) {
            page.repeat = value;
        } else if (key == QLatin1String("pma")) {
            // Only the exact word "true" turns this on; any other value means false.
            page.premultipliedAlpha = value == QLatin1String("true");
        } else {
            page.extras.emplace_back(key, value);
        }
    }

    void regionField(AtlasRegion& r, const QString& key, const QString& value) const {
        if (key == QLatin1String("xy")) {
            const auto v = coordinates(key, value, 2);
            // moveTo keeps the size and setSize keeps the top left corner, so xy and size may come
            // in either order.
            r.bounds.moveTo(v[0], v[1]);
        } else if (key == QLatin1String("size")) {
            const auto v = coordinates(key, value, 2);
            r.bounds.setSize(QSize(v[0], v[1]));
        } else if (key == QLatin1String("bounds")) {
            const auto v = coordinates(key, value, 4);
            r.bounds = QRect(v[0], v[1], v[2], v[3]);
        } else if (key == QLatin1String("offset")) {
            const auto v = coordinates(key, value, 2);
            r.offset = QPoint(v[0], v[1]);
        } else if (key == QLatin1String("orig")) {
            const auto v = coordinates(key, value, 2);
            r.originalSize = QSize(v[0], v[1]);
        } else if (key == QLatin1String("offsets")) {
            const auto v = coordinates(key, value, 4);
            r.offset = QPoint(v[0], v[1]);
            r.originalSize = QSize(v[2], v[3]);
        } else if (key == QLatin1String("rotate")) {
            // Accepts the words true and false as well as a plain number of degrees, which is
            // stored without a range check.
            if (value == QLatin1String("true")) r.rotation = 90;
            else if (value == QLatin1String("false")) r.rotation = 0;
            else r.rotation = need(key, value, 1)[0];
        } else if (key == QLatin1String("index")) {
            r.index = need(key, value, 1)[0];
        } else {
            r.extras.emplace_back(key, value);
        }
        // Checked after every key, so the error carries the number of the line that set the
        // negative size.
        if (r.bounds.width() < 0 || r.bounds.height() < 0) fail(QStringLiteral("negative region size"));
    }

    void finish(AtlasRegion& r) const {
        // A frame size that is unset, or zero or negative on either side, becomes the packed size,
        // as for a region that was not trimmed.
        if (!r.originalSize.isValid() || r.originalSize.isEmpty()) r.originalSize = r.bounds.size();
    }

    QStringList lines_;
    int lineNo_ = 0;
};

}  // namespace

QRect AtlasRegion::placementInFrame() const {
    // Turns the upward y offset into a downward one. With a frame 80 high, an offset of (10, 5)
    // and bounds of 30x20, the top is 80 - 5 - 20 = 55, giving the rectangle (10, 55, 30, 20).
    return QRect(QPoint(offset.x(), originalSize.height() - offset.y() - bounds.height()), bounds.size());
}

std::vector<const AtlasRegion*> AtlasData::findRegions(const QString& name) const {
    std::vector<const AtlasRegion*> out;
    for (const AtlasRegion& r : regions)
        if (r.name == name) out.push_back(&r);
    return out;
}

QStringList AtlasData::extraValues(const QString& key) const {
    QStringList out;
    auto take = [&](const Extras& extras) {
        for (const auto& [k, v] : extras)
            if (k == key) out << v;
    };
    // Values come grouped: the file's, then all pages', then all regions'. A second page's value
    // thus precedes those of the first page's regions.
    take(extras);
    for (const AtlasPage& p : pages) take(p.extras);
    for (const AtlasRegion& r : regions) take(r.extras);
    return out;
}

FrameSelection selectFrames(const std::vector<const AtlasRegion*>& regions) {
    FrameSelection s;
    if (regions.size() < 2) {
        s.frames = regions;
        return s;
    }
    std::vector<const AtlasRegion*> sorted = regions;
    // The sort must be stable: among equal indices the region that came first in the input stays
    // first, and the loop below keeps that one.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->index < b->index; });
    for (const AtlasRegion* r : sorted) {
        // Equal indices are neighbours after the sort, so comparing with the last kept frame is
        // enough. Indices 2, 0, 2, 1 give 0, 1, 2 with one dropped. Regions without an index all
        // hold -1, so only the first of them remains.
        if (!s.frames.empty() && s.frames.back()->index == r->index) {
            ++s.dropped;
            continue;
        }
        s.frames.push_back(r);
    }
    return s;
}

AtlasResult parseAtlas(const QString& text) {
    try {
        return AtlasResult{Reader(text).read(), {}};
    } catch (const Fail& f) {
        const QString error = QStringLiteral("line %1: %2").arg(f.line).arg(f.message);
        base::logLine(QStringLiteral("atlas"), QStringLiteral("atlas not readable: ") + error);
        return AtlasResult{std::nullopt, error};
    }
}

}  // namespace atlas

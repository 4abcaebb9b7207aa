/*
 * Turns TMX and TSX text into map and tileset values. A map is read in a fixed order: the XML is
 * parsed, the tilesets are read (external ones from the texts the caller passes in), the tiles of
 * all layers are counted, and only then are the layers read and their cells allocated. The helpers
 * report bad input by throwing ReadError through fail(), and the public readers catch it, log it
 * and return it as text. The worker variant runs the same map reader on a thread pool and hands
 * back its result through a coroutine.
 */
#include "tiled/tmx_reader.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <pugixml.hpp>
#include <zlib.h>

#include <charconv>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "base/log.h"
#include "base/worker_pool.h"

namespace tiled {

namespace {

// Large enough for any real map; keeps a hostile file from asking for gigabytes. It bounds the
// tiles of all of a map's tile layers together, not each layer alone.
constexpr long long kMaxTiles = 64LL * 1024 * 1024;
// Bounds the recursion of tilesAskedFor and readLayers: the map element is depth 0, so 64 groups
// inside one another are read and a 65th fails.
constexpr int kMaxDepth = 64;

/// Raised inside the reader only; readMap turns it into an error value.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The message travels as UTF-8 in the exception and is decoded with fromStdString where it is
// caught, so names from the map survive in the error text.
[[noreturn]] void fail(const QString& message) { throw ReadError(message.toStdString()); }

QString text(const pugi::xml_attribute& a) { return QString::fromUtf8(a.value()); }

/// A numeric attribute, `fallback` when absent; text that is not a number fails the read.
template <class T>
T numericAttr(const pugi::xml_node& n, const char* name, T fallback) {
    const auto a = n.attribute(name);
    if (!a) return fallback;
    bool ok = false;
    const QString s = QString::fromUtf8(a.value()).trimmed();
    T v;
    // An int attribute takes whole numbers within int's range, so "1.5" fails here where the
    // double version reads it.
    if constexpr (std::is_same_v<T, int>) v = s.toInt(&ok);
    else v = s.toDouble(&ok);
    if (!ok) fail(QStringLiteral("attribute %1 of <%2> is not a number").arg(name, n.name()));
    return v;
}

int intAttr(const pugi::xml_node& n, const char* name, int fallback = 0) { return numericAttr<int>(n, name, fallback); }
double numberAttr(const pugi::xml_node& n, const char* name, double fallback = 0) {
    return numericAttr<double>(n, name, fallback);
}

// Ids go through 64 bits because the flag bits take them past int: a horizontally flipped tile 1
// is 2147483649, which intAttr would refuse. A missing attribute gives 0, the empty cell.
std::uint32_t gidAttr(const pugi::xml_node& n, const char* name) {
    const auto a = n.attribute(name);
    if (!a) return 0;
    bool ok = false;
    const qulonglong v = QString::fromUtf8(a.value()).trimmed().toULongLong(&ok);
    if (!ok || v > 0xFFFFFFFFull) fail(QStringLiteral("attribute %1 of <%2> is not a tile id").arg(name, n.name()));
    return std::uint32_t(v);
}

bool visibleAttr(const pugi::xml_node& n) { return intAttr(n, "visible", 1) != 0; }

Properties readProperties(const pugi::xml_node& owner) {
    Properties props;
    for (auto p : owner.child("properties").children("property")) {
        const auto value = p.attribute("value");
        // The value may stand in the attribute or, when that is absent, as the element's text. A
        // repeated name keeps the last value, as insert replaces.
        props.insert(text(p.attribute("name")), value ? text(value) : QString::fromUtf8(p.child_value()));
    }
    return props;
}

std::optional<TiledImage> readImage(const pugi::xml_node& owner) {
    const auto image = owner.child("image");
    if (!image) return std::nullopt;
    return TiledImage{text(image.attribute("source")), QSize(intAttr(image, "width"), intAttr(image, "height"))};
}

void readTilesetBody(const pugi::xml_node& n, Tileset& ts) {
    ts.name = text(n.attribute("name"));
    ts.tileSize = QSize(intAttr(n, "tilewidth"), intAttr(n, "tileheight"));
    ts.spacing = intAttr(n, "spacing");
    ts.margin = intAttr(n, "margin");
    ts.tileCount = intAttr(n, "tilecount");
    ts.columns = intAttr(n, "columns");
    // sourceRect divides by tile width plus spacing and by the column count, so negative values
    // are stopped here; zero passes and is handled there.
    if (ts.tileSize.width() < 0 || ts.tileSize.height() < 0 || ts.spacing < 0 || ts.margin < 0 || ts.columns < 0)
        fail(QStringLiteral("tileset %1 has negative sizes").arg(ts.name));
    if (auto off = n.child("tileoffset")) ts.tileOffset = QPoint(intAttr(off, "x"), intAttr(off, "y"));
    ts.image = readImage(n);
    ts.properties = readProperties(n);
    for (auto t : n.children("tile")) {
        Tile tile;
        tile.id = intAttr(t, "id");
        if (tile.id < 0) fail(QStringLiteral("tile id %1 is negative").arg(tile.id));
        tile.type = t.attribute("type") ? text(t.attribute("type")) : text(t.attribute("class"));
        tile.image = readImage(t);
        if (t.attribute("width") && t.attribute("height"))
            tile.imageRect = QRect(intAttr(t, "x"), intAttr(t, "y"), intAttr(t, "width"), intAttr(t, "height"));
        tile.properties = readProperties(t);
        ts.tiles.push_back(std::move(tile));
    }
}

// Unpacks into a buffer of exactly the size the layer needs, so a stream that holds more cannot
// make it grow: zlib then runs out of room and does not report the end of the stream.
QByteArray inflate(const QByteArray& in, std::size_t expected) {
    QByteArray out(qsizetype(expected), Qt::Uninitialized);
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    // 15 + 32: accept both zlib and gzip headers.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) fail(QStringLiteral("cannot start decompression"));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    // The leading :: picks zlib's function over this one of the same name. Z_FINISH asks for the
    // whole stream in a single call.
    const int rc = ::inflate(&zs, Z_FINISH);
    const auto produced = zs.total_out;
    // The state is freed before the check, since fail() throws and would skip it; total_out is
    // read before that.
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced != expected) fail(QStringLiteral("compressed tile data is corrupt or of the wrong size"));
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Comma-separated tile ids, read in place: a large map holds millions of them. Blanks around an
// item are ignored and so are empty items (a trailing comma or line).
void readCsvTileIds(const char* p, std::size_t count, std::vector<std::uint32_t>& gids) {
    while (*p) {
        while (isBlank(*p)) ++p;
        // The text "7 , +3," gives 7 and 3: the blank before the comma is trimmed, the plus is
        // stepped over, and nothing after the last comma makes no item.
        const char* begin = p;
        while (*p && *p != ',') ++p;
        const char* end = p;
        if (*p == ',') ++p;
        while (end > begin && isBlank(end[-1])) --end;
        if (begin == end) continue;
        if (*begin == '+') ++begin;
        unsigned long long v = 0;
        const auto [last, error] = std::from_chars(begin, end, v);
        // Comparing last with end refuses items that only start with a number, such as "12 34" or
        // "5x".
        if (error != std::errc() || last != end || v > 0xFFFFFFFFull)
            fail(QStringLiteral("CSV tile data holds a value that is not a tile id"));
        if (gids.size() >= count) fail(QStringLiteral("CSV tile data is longer than the layer"));
        gids.push_back(std::uint32_t(v));
    }
}

// Decodes one layer's cells from any of the supported encodings and returns exactly count ids or
// fails. The caller must have bounded count, as the memory is reserved at once.
std::vector<std::uint32_t> readTileData(const pugi::xml_node& data, std::size_t count) {
    const QString encoding = text(data.attribute("encoding"));
    const QString compression = text(data.attribute("compression"));
    if (data.child("chunk")) fail(QStringLiteral("infinite maps are not supported"));
    std::vector<std::uint32_t> gids;
    gids.reserve(count);
    if (encoding.isEmpty()) {
        for (auto t : data.children("tile")) {
            if (gids.size() >= count) break;
            gids.push_back(gidAttr(t, "gid"));
        }
    } else if (encoding == QLatin1String("csv")) {
        readCsvTileIds(data.child_value(), count, gids);
    } else if (encoding == QLatin1String("base64")) {
        // The strict option refuses characters outside the base64 alphabet, so the line breaks and
        // indentation that may surround the data are trimmed first.
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray(data.child_value()).trimmed(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) fail(QStringLiteral("base64 tile data is not valid base64"));
        QByteArray bytes = *decoded;
        if (compression == QLatin1String("zlib") || compression == QLatin1String("gzip")) bytes = inflate(bytes, count * 4);
        else if (!compression.isEmpty()) fail(QStringLiteral("unsupported compression \"%1\"").arg(compression));
        if (std::size_t(bytes.size()) != count * 4) fail(QStringLiteral("base64 tile data has the wrong length"));
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
        // The ids are little-endian, and building them by shifts gives the same result on any
        // host: bytes 01 00 00 80 become 0x80000001, tile 1 with the horizontal flip.
        for (std::size_t i = 0; i < count; ++i)
            gids.push_back(std::uint32_t(b[4 * i]) | std::uint32_t(b[4 * i + 1]) << 8 | std::uint32_t(b[4 * i + 2]) << 16 |
                           std::uint32_t(b[4 * i + 3]) << 24);
    } else {
        fail(QStringLiteral("unsupported tile data encoding \"%1\"").arg(encoding));
    }
    // Too few cells are caught here for XML and CSV data; gidAt relies on a full width x height
    // grid.
    if (gids.size() != count) fail(QStringLiteral("tile data holds %1 tiles, the layer needs %2").arg(gids.size()).arg(count));
    return gids;
}

// Fills in what the four layer kinds share; setting the kind is left to the caller. Absent
// attributes mean visible, opaque and not shifted.
void readCommon(const pugi::xml_node& n, Layer& layer) {
    layer.id = intAttr(n, "id");
    layer.name = text(n.attribute("name"));
    layer.visible = visibleAttr(n);
    layer.opacity = numberAttr(n, "opacity", 1);
    layer.offset = QPointF(numberAttr(n, "offsetx"), numberAttr(n, "offsety"));
    layer.properties = readProperties(n);
}

std::vector<Layer> readLayers(const pugi::xml_node& parent, int depth);

Layer readTileLayer(const pugi::xml_node& n) {
    Layer layer;
    layer.kind = Layer::Kind::Tile;
    readCommon(n, layer);
    const int w = intAttr(n, "width"), h = intAttr(n, "height");
    // The product is taken in 64 bits, as 65536 x 65536 does not fit an int. The signs are tested
    // apart, since two negatives multiply to a positive.
    if (w < 0 || h < 0 || (long long)w * h > kMaxTiles) fail(QStringLiteral("layer %1 has an invalid size").arg(layer.name));
    layer.size = QSize(w, h);
    if (auto data = n.child("data")) layer.data.assign(readTileData(data, std::size_t(w) * std::size_t(h)));
    else layer.data.assign(std::size_t(w) * std::size_t(h), 0);
    return layer;
}

Layer readObjectLayer(const pugi::xml_node& n) {
    Layer layer;
    layer.kind = Layer::Kind::Object;
    readCommon(n, layer);
    for (auto o : n.children("object")) {
        MapObject obj;
        obj.id = intAttr(o, "id");
        obj.name = text(o.attribute("name"));
        obj.type = o.attribute("type") ? text(o.attribute("type")) : text(o.attribute("class"));
        obj.position = QPointF(numberAttr(o, "x"), numberAttr(o, "y"));
        obj.size = QSizeF(numberAttr(o, "width"), numberAttr(o, "height"));
        obj.rotation = numberAttr(o, "rotation");
        obj.gid = gidAttr(o, "gid");
        obj.visible = visibleAttr(o);
        obj.properties = readProperties(o);
        layer.objects.push_back(std::move(obj));
    }
    return layer;
}

// Keeps the layers in document order. Elements with other names, such as tileset or properties,
// are passed over.
std::vector<Layer> readLayers(const pugi::xml_node& parent, int depth) {
    if (depth > kMaxDepth) fail(QStringLiteral("groups are nested too deeply"));
    std::vector<Layer> layers;
    for (auto n : parent.children()) {
        const std::string_view name = n.name();
        if (name == "layer") {
            layers.push_back(readTileLayer(n));
        } else if (name == "objectgroup") {
            layers.push_back(readObjectLayer(n));
        } else if (name == "imagelayer") {
            Layer layer;
            layer.kind = Layer::Kind::Image;
            readCommon(n, layer);
            layer.image = readImage(n);
            layers.push_back(std::move(layer));
        } else if (name == "group") {
            Layer layer;
            layer.kind = Layer::Kind::Group;
            readCommon(n, layer);
            layer.layers = readLayers(n, depth + 1);
            layers.push_back(std::move(layer));
        }
    }
    return layers;
}

/// The tiles that the tile layers under `parent` ask for together, counted before any is allocated;
/// fails past kMaxTiles (or kMaxDepth levels of groups).
long long tilesAskedFor(const pugi::xml_node& parent, int depth) {
    if (depth > kMaxDepth) fail(QStringLiteral("groups are nested too deeply"));
    long long total = 0;
    for (auto n : parent.children()) {
        const std::string_view name = n.name();
        if (name == "layer") {
            const int w = intAttr(n, "width"), h = intAttr(n, "height");
            // Negative sizes are not counted; readTileLayer refuses them later and names the
            // layer.
            if (w > 0 && h > 0) total += (long long)w * h;
        } else if (name == "group") {
            total += tilesAskedFor(n, depth + 1);
        }
        // Tested after each child, so total is at most the limit before a product below 2^62 is
        // added, and the sum cannot overflow.
        if (total > kMaxTiles) fail(QStringLiteral("the layers ask for more than %1 tiles in all").arg(kMaxTiles));
    }
    return total;
}

// Matching is exact and case-sensitive; a missing or other value gives Unknown, which does not
// fail the read.
Orientation orientationOf(const QString& s) {
    if (s == QLatin1String("orthogonal")) return Orientation::Orthogonal;
    if (s == QLatin1String("isometric")) return Orientation::Isometric;
    if (s == QLatin1String("staggered")) return Orientation::Staggered;
    if (s == QLatin1String("hexagonal")) return Orientation::Hexagonal;
    return Orientation::Unknown;
}

void parseXml(pugi::xml_document& doc, const QByteArray& bytes) {
    const auto r = doc.load_buffer(bytes.constData(), std::size_t(bytes.size()));
    if (!r) fail(QStringLiteral("XML error at offset %1: %2").arg(r.offset).arg(QString::fromUtf8(r.description())));
}

Tileset readTilesetNode(const pugi::xml_node& n, const TilesetSources& sources, int depth);

TiledMap readMapDocument(const QByteArray& tmx, const TilesetSources& sources) {
    pugi::xml_document doc;
    parseXml(doc, tmx);
    const auto root = doc.child("map");
    if (!root) fail(QStringLiteral("no <map> element"));
    TiledMap map;
    map.orientation = orientationOf(text(root.attribute("orientation")));
    map.renderOrder = text(root.attribute("renderorder"));
    map.width = intAttr(root, "width");
    map.height = intAttr(root, "height");
    map.tileSize = QSize(intAttr(root, "tilewidth"), intAttr(root, "tileheight"));
    if (map.width < 0 || map.height < 0 || (long long)map.width * map.height > kMaxTiles)
        fail(QStringLiteral("map size %1 x %2 is invalid").arg(map.width).arg(map.height));
    map.properties = readProperties(root);
    for (auto ts : root.children("tileset")) map.tilesets.push_back(readTilesetNode(ts, sources, 0));
    (void)tilesAskedFor(root, 0);
    // Reading allocates the cells, so this has to follow the count above: many layers that each
    // fit the limit could exceed it together.
    map.layers = readLayers(root, 0);
    return map;
}

// The first id and the source name belong to the map's own element; the rest comes from that
// element or, for an external tileset, from the root of its text. A source attribute on that root
// is not followed, so lookups go one level deep.
Tileset readTilesetNode(const pugi::xml_node& n, const TilesetSources& sources, int) {
    Tileset ts;
    ts.firstGid = intAttr(n, "firstgid", 1);
    // Id 0 means an empty cell, and tilesetIndexFor casts firstGid to unsigned, where a negative
    // one would become a huge id.
    if (ts.firstGid < 1) fail(QStringLiteral("tileset first id %1 is below 1").arg(ts.firstGid));
    const QString source = text(n.attribute("source"));
    if (source.isEmpty()) {
        readTilesetBody(n, ts);
        return ts;
    }
    auto it = sources.constFind(source);
    if (it == sources.constEnd()) fail(QStringLiteral("external tileset \"%1\" was not provided").arg(source));
    pugi::xml_document doc;
    parseXml(doc, *it);
    const auto root = doc.child("tileset");
    if (!root) fail(QStringLiteral("\"%1\" has no <tileset> element").arg(source));
    readTilesetBody(root, ts);
    ts.source = source;
    return ts;
}

}  // namespace

MapResult readMap(const QByteArray& tmx, const TilesetSources& tilesets) {
    try {
        return MapResult{readMapDocument(tmx, tilesets), {}};
    } catch (const ReadError& e) {
        const QString error = QString::fromStdString(e.what());
        base::logLine(QStringLiteral("tiled"), QStringLiteral("map not readable: ") + error);
        return MapResult{std::nullopt, error};
    } catch (const std::bad_alloc&) {
        base::logLine(QStringLiteral("tiled"), QStringLiteral("map not readable: out of memory"));
        return MapResult{std::nullopt, QStringLiteral("out of memory")};
    }
}

TilesetResult readTileset(const QByteArray& tsx) {
    try {
        pugi::xml_document doc;
        parseXml(doc, tsx);
        const auto root = doc.child("tileset");
        if (!root) fail(QStringLiteral("no <tileset> element"));
        // firstGid stays 1 and source stays empty, as both are known only to the map that refers
        // to the tileset.
        Tileset ts;
        readTilesetBody(root, ts);
        return TilesetResult{std::move(ts), {}};
    } catch (const ReadError& e) {
        const QString error = QString::fromStdString(e.what());
        base::logLine(QStringLiteral("tiled"), QStringLiteral("tileset not readable: ") + error);
        return TilesetResult{std::nullopt, error};
    }
}

namespace {
// Waits for the parse, then moves the map out of the future: a large map's tiles are not copied.
QCoro::Task<MapResult> awaitMap(QFuture<MapResult> future) {
    // Awaiting a void future on the same shared state only waits; awaiting the typed one would
    // fetch a copy of the result. takeResult can be called once, as it leaves the future invalid.
    co_await QFuture<void>(future);
    co_return future.takeResult();
}
}  // namespace

// Not a coroutine itself: the worker gets its own copies before anything is awaited.
QCoro::Task<MapResult> readMapInWorker(QByteArray tmx, TilesetSources tilesets) {
    // run() hands the parse to the pool at once, not at the first await. The lambda owns both
    // inputs, so the caller's may go away meanwhile.
    return awaitMap(QtConcurrent::run(&base::workerPool(), [tmx = std::move(tmx), tilesets = std::move(tilesets)] {
        return readMap(tmx, tilesets);
    }));
}

}  // namespace tiled

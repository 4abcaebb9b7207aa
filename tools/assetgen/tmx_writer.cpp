/*
 * Builds a whole map document as one in-memory byte string. The layer groups are written to a
 * separate body first, drawing their ids from one running counter, because the opening map tag has
 * to state the next free layer id and that is known only once the body is done. The header, the
 * tileset references and the body are then joined in that order.
 */
#include "tmx_writer.h"

namespace assetgen {
namespace {

QByteArray num(long long v) {
    return QByteArray::number(v);
}

// Keeps 12 significant digits; the default of 6 would turn 1234.5678 into 1234.57 and shift
// objects on large maps.
QByteArray numText(double v) {
    return QByteArray::number(v, 'g', 12);
}

// Expects at least n * n entries in layer.data, stored row by row.
void appendLayer(QByteArray& out, const TileLayer& layer, int id, int n) {
    out += "  <layer id=\"" + num(id) + "\" name=\"" + layer.name.toUtf8() + "\" width=\"" + num(n) +
           "\" height=\"" + num(n) + "\">\n   <data encoding=\"csv\">\n";
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            out += QByteArray::number(layer.data[static_cast<std::size_t>(x + y * n)]);
            // Every tile but the very last is followed by a comma, row ends included: n = 2 gives
            // "1,2," and then "3,4".
            if (x + 1 < n || y + 1 < n) out += ',';
        }
        out += '\n';
    }
    out += "   </data>\n  </layer>\n";
}

}  // namespace

QByteArray tmxText(const MapData& map) {
    int nextId = 1;
    // Starting at 0 makes nextobjectid 1 when there are no objects.
    int maxObject = 0;
    for (const ObjectLayer& layer : map.decor) {
        for (const DecorObject& object : layer.objects) maxObject = std::max(maxObject, object.id);
    }
    QByteArray body;
    // The group takes its id before fill runs, so it precedes those of its layers. With one layer
    // in each group, the groups get 1, 3 and 5, the layers 2, 4 and 6, and nextlayerid is 7.
    const auto group = [&](const char* name, auto&& fill) {
        body += " <group id=\"" + num(nextId++) + "\" name=\"" + name + "\">\n";
        fill();
        body += " </group>\n";
    };
    group("Ground", [&] {
        for (const TileLayer& layer : map.ground) appendLayer(body, layer, nextId++, map.n);
    });
    group("Blockers", [&] {
        for (const TileLayer& layer : map.blockers) appendLayer(body, layer, nextId++, map.n);
    });
    group("Decor", [&] {
        for (const ObjectLayer& layer : map.decor) {
            body += "  <objectgroup id=\"" + num(nextId++) + "\" name=\"" + layer.name.toUtf8() + "\">\n";
            for (const DecorObject& o : layer.objects) {
                body += "   <object id=\"" + num(o.id) + "\" gid=\"" + QByteArray::number(o.gid) + "\" x=\"" +
                        numText(o.x) + "\" y=\"" + numText(o.y) + "\" width=\"" + num(o.width) +
                        "\" height=\"" + num(o.height) + "\"/>\n";
            }
            body += "  </objectgroup>\n";
        }
    });

    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out +=
        "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"isometric\" renderorder=\"right-down\" "
        "width=\"" +
        num(map.n) + "\" height=\"" + num(map.n) +
        "\" tilewidth=\"64\" tileheight=\"32\" infinite=\"0\" nextlayerid=\"" + num(nextId) +
        "\" nextobjectid=\"" + num(maxObject + 1) + "\">\n";
    out += " <tileset firstgid=\"" + num(kTerrainFirstGid) + "\" source=\"terrain.tsx\"/>\n";
    out += " <tileset firstgid=\"" + num(kBlockersFirstGid) + "\" source=\"blockers.tsx\"/>\n";
    out += " <tileset firstgid=\"" + num(kDecorFirstGid) + "\" source=\"decor.tsx\"/>\n";
    out += body;
    out += "</map>\n";
    return out;
}

}  // namespace assetgen

// Checks the narration rule document and places it: the asset as written, and a JSON copy one version
// newer for the local web host. Usage: narrationgen <rules.yaml> <asset path> <web copy path>
// Exits 1, writing nothing, when the document has any parse warning or no rule.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <variant>

#include "base/json.h"
#include "services/narration/narration_config.h"
#include "services/narration/yaml_value.h"

namespace {

using base::json::Json;
using companion::YamlValue;

// Converts the tree depth first, calling itself for each list item and map value; scalars end the
// recursion.
Json toJson(const YamlValue& value) {
    switch (value.kind) {
        case YamlValue::Kind::null: return nullptr;
        case YamlValue::Kind::boolean: return value.boolean;
        case YamlValue::Kind::integer: return value.integer;
        case YamlValue::Kind::real: return value.real;
        case YamlValue::Kind::text: return value.text.toStdString();
        case YamlValue::Kind::list: {
            Json list = Json::array();
            for (const YamlValue& item : value.items) list.push_back(toJson(item));
            return list;
        }
        case YamlValue::Kind::map: {
            Json map = Json::object();
            // Keys and items are parallel: keys[i] names items[i], so both must have the same
            // length.
            for (std::size_t i = 0; i < value.items.size(); ++i)
                map[value.keys[static_cast<qsizetype>(i)].toStdString()] = toJson(value.items[i]);
            return map;
        }
    }
    // Reached only if kind holds none of the values listed above.
    return nullptr;
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
// short write leaves an existing file as it was. The parent folder is created first because
// opening would fail without it.
bool write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

// Returns the exit code, so main can report and leave in one statement.
int fail(const QString& message) {
    std::fprintf(stderr, "narrationgen: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail(QStringLiteral("usage: narrationgen <rules.yaml> <asset path> <web copy path>"));
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) return fail(source.fileName() + QStringLiteral(": ") + source.errorString());
    const QByteArray text = source.readAll();

    const companion::NarrationConfig config = companion::NarrationConfig::parse(text);
    // Prints every warning before giving up, so one run shows them all. Both checks come before
    // the first write.
    for (const QString& warning : config.warnings) std::fprintf(stderr, "narrationgen: %s\n", qPrintable(warning));
    if (!config.warnings.isEmpty()) return fail(QStringLiteral("the rules have warnings"));
    if (config.rules.empty()) return fail(QStringLiteral("the rules hold no rule"));

    // The same text is parsed again as a plain tree, since the web copy is built from generic
    // values, not from the config. std::get throws if the result holds another alternative, so
    // this relies on the checks above having stopped text that does not parse.
    const companion::YamlParseResult parsed = companion::parseYaml(text);
    Json copy = toJson(std::get<YamlValue>(parsed));
    // Only the copy's version is raised: rules at version 4 give a web copy at 5, while the asset
    // keeps the source bytes unchanged.
    copy["version"] = config.version + 1;

    if (!write(QString::fromLocal8Bit(argv[2]), text)) return fail(QStringLiteral("cannot write the asset"));
    // Runs only after the asset is in place; a failure here does not undo that first write.
    if (!write(QString::fromLocal8Bit(argv[3]), QByteArray::fromStdString(copy.dump(2) + '\n')))
        return fail(QStringLiteral("cannot write the web copy"));
    return 0;
}

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace companion {

/// A YAML node with its scalars typed as the YAML 1.2 core schema types plain scalars: "true"/"True" are
/// booleans, "12" an integer, "2.5" a real, "~" or "null" none; "yes" and every quoted scalar stay text.
struct YamlValue {
    enum class Kind { null, boolean, integer, real, text, list, map };

    Kind kind = Kind::null;
    bool boolean = false;
    qint64 integer = 0;
    double real = 0;
    QString text;
    std::vector<YamlValue> items;  // list items, or map values
    QStringList keys;              // map keys (their text form), parallel to `items`

    bool isMap() const { return kind == Kind::map; }
    bool isList() const { return kind == Kind::list; }
    bool isText() const { return kind == Kind::text; }
    /// The value of a map entry, or null when this is no map or the key is missing.
    const YamlValue* find(const QString& key) const;
    /// The value's text form for messages: scalars as written, lists as [a, b], maps as {k: v}.
    QString display() const;

    static YamlValue makeText(QString text);
};

/// The document, or the parser's error message.
using YamlParseResult = std::variant<YamlValue, QString>;

/// Parses one YAML (or JSON) document. Never throws; oversized or too deeply nested documents are errors.
YamlParseResult parseYaml(const QByteArray& text);

/// Types one plain scalar by the core schema.
YamlValue resolvePlainScalar(const QString& scalar);

}  // namespace companion

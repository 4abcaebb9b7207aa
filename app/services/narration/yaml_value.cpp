#include "services/narration/yaml_value.h"

#include <yaml-cpp/yaml.h>

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace companion {
namespace {

// Bounds that keep a hostile document (deep nesting, alias expansion) from exhausting stack or memory.
constexpr int kMaxDepth = 64;
constexpr int kMaxNodes = 20000;
// The parser reads a flow collection (a JSON document is one) whole before it gives out its first node,
// holding a token for every indicator and scalar in it, so the node bound alone comes too late (a
// mebibyte of "[0,0,...]" took seconds and hundreds of megabytes to reach it): a document with more of
// the characters that can make tokens than twice the node bound is refused before it is read. Those in
// texts count too; a rule document has far fewer.
constexpr qsizetype kMaxTokenCharacters = 2 * kMaxNodes;

struct TooLarge {};

using RE = QRegularExpression;

RE anchored(const char* pattern) { return RE(RE::anchoredPattern(QString::fromLatin1(pattern))); }

/// Integers of the core schema: decimal, octal ("0o") and hexadecimal ("0x").
std::optional<qint64> parseCoreInt(const QString& s) {
    struct Form {
        RE re;
        int base;
        int prefix;
    };
    static const std::array<Form, 3> forms{{{anchored("[-+]?[0-9]+"), 10, 0},
                                            {anchored("0o[0-7]+"), 8, 2},
                                            {anchored("0x[0-9a-fA-F]+"), 16, 2}}};
    for (const Form& form : forms) {
        if (!form.re.match(s).hasMatch()) continue;
        bool ok = false;
        const qint64 value = s.mid(form.prefix).toLongLong(&ok, form.base);
        if (!ok) return std::nullopt;  // too large: read as a real
        return value;
    }
    return std::nullopt;
}

std::optional<double> parseCoreReal(const QString& s) {
    static const RE decimal = anchored("[-+]?(\\.[0-9]+|[0-9]+(\\.[0-9]*)?)([eE][-+]?[0-9]+)?");
    static const RE infinity = anchored("[-+]?(\\.inf|\\.Inf|\\.INF)");
    static const RE notANumber = anchored("\\.nan|\\.NaN|\\.NAN");
    if (decimal.match(s).hasMatch()) return s.toDouble();
    if (infinity.match(s).hasMatch()) {
        return s.startsWith('-') ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (notANumber.match(s).hasMatch()) return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
}

bool isPlainTag(const std::string& tag) {
    return tag.empty() || tag == "?" || (tag.rfind("tag:yaml.org,2002:", 0) == 0 && tag != "tag:yaml.org,2002:str");
}

YamlValue convert(const YAML::Node& node, int depth, int& budget) {
    if (++budget > kMaxNodes || depth > kMaxDepth) throw TooLarge{};
    YamlValue value;
    switch (node.Type()) {
    case YAML::NodeType::Scalar: {
        const QString scalar = QString::fromStdString(node.Scalar());
        return isPlainTag(node.Tag()) ? resolvePlainScalar(scalar) : YamlValue::makeText(scalar);
    }
    case YAML::NodeType::Sequence:
        value.kind = YamlValue::Kind::list;
        for (const YAML::Node& item : node) value.items.push_back(convert(item, depth + 1, budget));
        return value;
    case YAML::NodeType::Map:
        value.kind = YamlValue::Kind::map;
        for (const auto& entry : node) {
            value.keys << convert(entry.first, depth + 1, budget).display();
            value.items.push_back(convert(entry.second, depth + 1, budget));
        }
        return value;
    default:
        return value;
    }
}

/// The characters that can start a token of their own: indicators, quotes and line feeds.
qsizetype tokenCharacters(const QByteArray& text) {
    static constexpr std::string_view kStarts = ",[]{}:-?&*!\"'\n";
    return std::count_if(text.begin(), text.end(), [](char c) { return kStarts.find(c) != std::string_view::npos; });
}

QString scalarDisplay(const YamlValue& value) {
    switch (value.kind) {
    case YamlValue::Kind::null:
        return QStringLiteral("null");
    case YamlValue::Kind::boolean:
        return value.boolean ? QStringLiteral("true") : QStringLiteral("false");
    case YamlValue::Kind::integer:
        return QString::number(value.integer);
    case YamlValue::Kind::real:
        return QString::number(value.real, 'g', QLocale::FloatingPointShortest);
    default:
        return value.text;
    }
}

}  // namespace

const YamlValue* YamlValue::find(const QString& key) const {
    if (kind != Kind::map) return nullptr;
    const auto at = keys.indexOf(key);
    return at < 0 ? nullptr : &items[static_cast<std::size_t>(at)];
}

QString YamlValue::display() const {
    QStringList parts;
    if (kind == Kind::list) {
        for (const YamlValue& item : items) parts << item.display();
        return '[' + parts.join(QStringLiteral(", ")) + ']';
    }
    if (kind == Kind::map) {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            parts << keys[i] + QStringLiteral(": ") + items[static_cast<std::size_t>(i)].display();
        }
        return '{' + parts.join(QStringLiteral(", ")) + '}';
    }
    return scalarDisplay(*this);
}

YamlValue YamlValue::makeText(QString text) {
    YamlValue value;
    value.kind = Kind::text;
    value.text = std::move(text);
    return value;
}

YamlValue resolvePlainScalar(const QString& scalar) {
    YamlValue value;
    static const QStringList nulls{"", "~", "null", "Null", "NULL"};
    static const QStringList trues{"true", "True", "TRUE"};
    static const QStringList falses{"false", "False", "FALSE"};
    if (nulls.contains(scalar)) return value;
    if (trues.contains(scalar) || falses.contains(scalar)) {
        value.kind = YamlValue::Kind::boolean;
        value.boolean = trues.contains(scalar);
        return value;
    }
    if (const auto integer = parseCoreInt(scalar)) {
        value.kind = YamlValue::Kind::integer;
        value.integer = *integer;
        return value;
    }
    if (const auto real = parseCoreReal(scalar)) {
        value.kind = YamlValue::Kind::real;
        value.real = *real;
        return value;
    }
    return YamlValue::makeText(scalar);
}

YamlParseResult parseYaml(const QByteArray& text) {
    if (tokenCharacters(text) > kMaxTokenCharacters) return QStringLiteral("문서가 너무 크거나 깊음");
    try {
        const YAML::Node root = YAML::Load(text.toStdString());
        int budget = 0;
        return convert(root, 0, budget);
    } catch (const YAML::Exception& error) {
        return QString::fromStdString(error.what());
    } catch (const TooLarge&) {
        return QStringLiteral("문서가 너무 크거나 깊음");
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    }
}

}  // namespace companion

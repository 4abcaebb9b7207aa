/*
 * Judges condition atoms and fills line templates from one event's values and flags.
 * evaluateWhen() first tries an atom as a comparison, looked up in the values, and then as a bare
 * name, looked up in the flags; an atom that fits neither form is false. substitute() uses the
 * same values through narrationText(), so a number reads alike in a line and in a text comparison.
 */
#include "services/narration/narration_context.h"

#include <QLocale>
#include <QRegularExpression>
#include <optional>

namespace companion {
namespace {

using RE = QRegularExpression;

// The two-character operators must come first: with "<" ahead of "<=", "hp <= 5" would be read as
// "<" with the operand "=5". The operand is a single word, so one containing a space does not
// match.
const RE& comparePattern() {
    static const RE re(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s*(<=|>=|==|!=|<|>)\\s*(\\S+)$"),
                       RE::CaseInsensitiveOption);
    return re;
}

const RE& keywordPattern() {
    static const RE re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"), RE::CaseInsensitiveOption);
    return re;
}

std::optional<double> parseNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || text.trimmed().isEmpty()) return std::nullopt;
    return value;
}

// Booleans give no number and are therefore compared as "true" or "false", while a text such as
// "10" counts as a number.
std::optional<double> numberOf(const NarrationValue& value) {
    if (const auto* whole = std::get_if<qint64>(&value)) return static_cast<double>(*whole);
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* text = std::get_if<QString>(&value)) return parseNumber(*text);
    return std::nullopt;
}

bool compareNumbers(double left, const QString& op, double right) {
    if (op == QStringLiteral("<=")) return left <= right;
    if (op == QStringLiteral(">=")) return left >= right;
    if (op == QStringLiteral("==")) return left == right;
    if (op == QStringLiteral("!=")) return left != right;
    if (op == QStringLiteral("<")) return left < right;
    return left > right;
}

}  // namespace

QString narrationText(const NarrationValue& value) {
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? QStringLiteral("true") : QStringLiteral("false");
    if (const auto* whole = std::get_if<qint64>(&value)) return QString::number(*whole);
    if (const auto* real = std::get_if<double>(&value)) return QString::number(*real, 'g', QLocale::FloatingPointShortest);
    if (const auto* text = std::get_if<QString>(&value)) return *text;
    return {};
}

NarrationContext NarrationContext::withValues(const QMap<QString, NarrationValue>& extra) const {
    NarrationContext copy = *this;
    copy.values.insert(extra);
    return copy;
}

bool evaluateWhen(const QString& atom, const NarrationContext& context) {
    const QString trimmed = atom.trimmed();
    if (trimmed.isEmpty()) return true;
    if (const auto m = comparePattern().match(trimmed); m.hasMatch()) {
        const auto it = context.values.constFind(m.captured(1));
        // A missing value fails every comparison, "!=" included.
        if (it == context.values.cend() || std::holds_alternative<std::monostate>(*it)) return false;
        const QString op = m.captured(2);
        const QString expected = m.captured(3);
        const auto wanted = parseNumber(expected);
        const auto actual = numberOf(*it);
        // Compared as numbers, a text "9" is less than 10; as texts, only equality can be judged.
        if (wanted && actual) return compareNumbers(*actual, op, *wanted);
        if (op == QStringLiteral("==")) return narrationText(*it) == expected;
        if (op == QStringLiteral("!=")) return narrationText(*it) != expected;
        return false;
    }
    if (keywordPattern().match(trimmed).hasMatch()) return context.flags.contains(trimmed);
    return false;
}

std::optional<QString> substitute(const QString& templateText, const NarrationContext& context) {
    static const RE placeholder(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"), RE::CaseInsensitiveOption);
    QString out;
    const auto append = [&out](QStringView piece) {
        // Checks before appending, so the output stays within the limit at every step: two values
        // of 300 units fail at the second, with 300 units built.
        if (out.size() + piece.size() > kMaxNarrationLineUnits) return false;
        out += piece;
        return true;
    };
    qsizetype last = 0;
    auto it = placeholder.globalMatch(templateText);
    while (it.hasNext()) {
        const auto m = it.next();
        // Scans only the template, so braces inside an inserted value are kept as plain text.
        if (!append(QStringView(templateText).mid(last, m.capturedStart() - last)) ||
            !append(narrationText(context.values.value(m.captured(1)))))
            return std::nullopt;
        last = m.capturedEnd();
    }
    if (!append(QStringView(templateText).mid(last))) return std::nullopt;
    return out;
}

}  // namespace companion

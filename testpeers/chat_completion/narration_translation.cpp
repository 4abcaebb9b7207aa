// The shipped narration lines in the other three display languages. A placeholder ({name}, {level},
// ...) stands for the value the client filled in; it is carried over into the translation.
#include "chat_completion/narration_translation.h"

#include <QHash>
#include <QRegularExpression>
#include <vector>

namespace testpeers {
namespace {

// One line in four languages, as UTF-8. The Korean text is what incoming lines are matched
// against. A placeholder in a translation must also stand in the Korean text, as its value is
// captured there; otherwise its braces would stay in the output.
struct LineTranslation {
    const char* ko;
    const char* en;
    const char* ja;
    const char* zh;
};

// Order counts when more than one entry fits, as the first match wins. A placeholder name may
// appear once per Korean text, because it becomes a named group and a pattern cannot hold the same
// name twice. The Korean wording must equal the incoming text character for character outside the
// placeholders.
constexpr LineTranslation kLines[] = {
    {"{name}, 반가워! 나는 eluma야. 마이크 버튼을 누르고 말을 걸면 사냥을 도와줄게.",
     "Nice to meet you, {name}! I'm Eluma. Press the mic button and talk to me, and I'll help you hunt.",
     "{name}、はじめまして！私はEluma。マイクボタンを押して話しかけてくれたら、狩りを手伝うね。",
     "{name}，很高兴见到你！我是Eluma。按下麦克风按钮跟我说话，我就会帮你狩猎。"},
    {"마이크 권한이 꺼져 있어서 네 목소리를 들을 수 없어. 설정에서 권한을 켜 줘.",
     "Microphone access is off, so I can't hear you. Please turn it on in the settings.",
     "マイクの権限がオフだから、声が聞こえないよ。設定で権限をオンにしてね。",
     "麦克风权限已关闭，我听不到你的声音。请在设置中开启权限。"},
    {"{name}, 다시 왔구나! 지금 레벨 {level}이야.", "Welcome back, {name}! You're level {level} now.",
     "{name}、おかえり！今はレベル{level}だよ。", "{name}，欢迎回来！你现在是{level}级。"},
    {"HP 물약이 {potion_hp}개 남았어. 사냥 전에 채워 두자.",
     "You have {potion_hp} HP potions left. Let's stock up before hunting.",
     "HPポーションが残り{potion_hp}個だよ。狩りの前に補充しておこう。", "HP药水只剩{potion_hp}瓶了。狩猎前先补充一下吧。"},
    {"레벨 {level} 달성! 점점 강해지고 있어.", "Level {level} reached! You're getting stronger.",
     "レベル{level}達成！どんどん強くなってるね。", "达到{level}级！你越来越强了。"},
    {"벡터 세트를 모두 모았어! 입으면 공격력이 30 올라.",
     "You've collected the whole Vector Set! Wearing it raises your attack by 30.",
     "ベクターセットが全部そろったよ！装備すると攻撃力が30上がるよ。", "你集齐了整套矢量套装！穿上后攻击力提升30。"},
    {"퀀텀 세트를 모두 모았어! 입으면 최대 HP가 300 올라.",
     "You've collected the whole Quantum Set! Wearing it raises your max HP by 300.",
     "クォンタムセットが全部そろったよ！装備すると最大HPが300上がるよ。", "你集齐了整套量子套装！穿上后最大HP提升300。"},
    {"크롬 세트를 모두 모았어! 입으면 공격력 15, 최대 HP 150이 올라.",
     "You've collected the whole Chrome Set! Wearing it raises your attack by 15 and your max HP by 150.",
     "クロムセットが全部そろったよ！装備すると攻撃力が15、最大HPが150上がるよ。",
     "你集齐了整套铬套装！穿上后攻击力提升15，最大HP提升150。"},
    {"HP 물약이 {potion_hp}개 남았어. 여유 있을 때 채워 두자.",
     "Only {potion_hp} HP potions left. Let's restock while there's time.",
     "HPポーションが残り{potion_hp}個だよ。余裕があるうちに補充しよう。", "HP药水只剩{potion_hp}瓶了。趁有空赶紧补充吧。"},
    {"HP가 {hp_percent}%야! 물약을 마시거나 잠깐 물러나자.",
     "Your HP is at {hp_percent}%! Drink a potion or step back for a moment.",
     "HPが{hp_percent}%だよ！ポーションを飲むか、少し下がろう。", "HP只有{hp_percent}%了！喝瓶药水或者先退后一下吧。"},
    {"근처에 다른 사냥꾼이 있어. 같이 사냥해 볼래?", "There's another hunter nearby. Want to hunt together?",
     "近くに他のハンターがいるよ。一緒に狩りしてみる？", "附近有其他猎人。要不要一起狩猎？"},
    {"여기는 레벨 {required_level}부터 들어갈 수 있어. 지금은 레벨 {level}이야.",
     "You can enter here from level {required_level}. You're level {level} now.",
     "ここはレベル{required_level}から入れるよ。今はレベル{level}だよ。", "这里{required_level}级才能进入。你现在是{level}级。"},
    {"잠깐 쉬는 중이야? 준비되면 다시 사냥하러 가자.", "Taking a break? Let's go hunting again when you're ready.",
     "ちょっと休憩中？準備ができたらまた狩りに行こう。", "在休息一下吗？准备好了我们再去狩猎吧。"},
};

// Allows only names that are also valid as regular-expression group names, since patterns() uses
// them as such.
const QRegularExpression& placeholder() {
    static const QRegularExpression pattern(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
    return pattern;
}

/// A Korean line as a pattern that matches it at a position, each placeholder a named lazy group.
struct LinePattern {
    QRegularExpression pattern;
    // Points into kLines, which lives as long as the program.
    const LineTranslation* line;
};

// Built on the first call and kept, so the expressions are not put together again for each line.
const std::vector<LinePattern>& patterns() {
    static const std::vector<LinePattern> all = [] {
        std::vector<LinePattern> out;
        for (const LineTranslation& line : kLines) {
            const QString ko = QString::fromUtf8(line.ko);
            QString pattern;
            qsizetype at = 0;
            for (auto it = placeholder().globalMatch(ko); it.hasNext();) {
                const auto match = it.next();
                // The fixed text is escaped because it holds characters such as "?" and "." that
                // would otherwise act as pattern syntax. "레벨 {level} 달성" thus becomes the two
                // escaped texts with (?<level>.+?) between them.
                pattern += QRegularExpression::escape(ko.mid(at, match.capturedStart() - at));
                pattern += QStringLiteral("(?<%1>.+?)").arg(match.captured(1));
                at = match.capturedEnd();
            }
            // A line must be followed by a space or the end of the text, so a known line that runs
            // straight on into other characters does not match. The lookahead leaves the space
            // unconsumed; translateNarrationLine skips it.
            pattern += QRegularExpression::escape(ko.mid(at)) + QStringLiteral("(?= |$)");
            out.push_back({QRegularExpression(pattern), &line});
        }
        return out;
    }();
    return all;
}

// A target other than these two names gets the English text.
const char* inLanguage(const LineTranslation& line, const QString& target) {
    if (target == QLatin1String("Japanese")) return line.ja;
    if (target == QLatin1String("Simplified Chinese")) return line.zh;
    return line.en;
}

}  // namespace

// Splits the text into known lines from left to right and translates them one by one. It is all or
// nothing: a stretch that fits no entry gives nullopt, even after earlier lines matched, and so
// does empty text. "레벨 7 달성! 점점 강해지고 있어." for Japanese captures level = 7 and gives
// "レベル7達成！どんどん強くなってるね。".
std::optional<QString> translateNarrationLine(const QString& line, const QString& target) {
    QStringList out;
    qsizetype at = 0;
    const QString text = line.trimmed();
    while (at < text.size()) {
        const LinePattern* found = nullptr;
        QRegularExpressionMatch match;
        for (const LinePattern& candidate : patterns()) {
            // Anchored at `at`: an unanchored search could find a known line further on and
            // silently drop the unknown text before it.
            match = candidate.pattern.match(text, at, QRegularExpression::NormalMatch,
                                            QRegularExpression::AnchorAtOffsetMatchOption);
            if (match.hasMatch()) {
                found = &candidate;
                break;
            }
        }
        if (!found) return std::nullopt;
        QString translated = QString::fromUtf8(inLanguage(*found->line, target));
        // The list also has an empty name for the whole match at index 0, which is passed over.
        for (const QString& name : found->pattern.namedCaptureGroups())
            if (!name.isEmpty()) translated.replace('{' + name + '}', match.captured(name));
        out << translated;
        // Moves past the matched line, which is never empty, so the loop always ends.
        at = match.capturedEnd();
        while (at < text.size() && text[at] == QLatin1Char(' ')) ++at;
    }
    if (out.isEmpty()) return std::nullopt;
    // English sentences need a space between them; Japanese and Chinese ones follow each other
    // directly.
    return out.join(target == QLatin1String("English") ? QStringLiteral(" ") : QString());
}

}  // namespace testpeers

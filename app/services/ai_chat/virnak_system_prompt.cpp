/*
 * Assembles the system prompt from fixed Korean blocks and the current game knowledge.
 * buildVirnakSystemPrompt puts the language rule first, then the persona, then either the full
 * game data or the lookup instruction, and ends with examples that repeat the rule. The blocks
 * quote labels and phrases that the player context and the hunting advice print, so wording
 * changed there must be changed here too.
 */
#include "services/ai_chat/virnak_system_prompt.h"

#include <QStringList>

#include "services/voice/game_facts.h"
#include "services/voice/game_knowledge.h"

namespace companion {
namespace {

// An unlisted code gets the English rule. The text is used twice, at the head of the prompt and as
// the last line of closingBlock.
QString languageRule(const QString& code) {
    if (code == QStringLiteral("ko")) return QStringLiteral("반드시 한국어 반말로만 답한다(존댓말 금지 — 부드럽고 친근한 반말).");
    if (code == QStringLiteral("ja")) return QStringLiteral("必ず日本語のみで回答してください。");
    if (code == QStringLiteral("zh")) return QStringLiteral("必须仅使用中文回答。");
    return QStringLiteral("You must respond ONLY in English.");
}

// The literal opens with two line breaks, which set the persona apart from the language rule
// placed directly before it. The off-topic sentence can stay Korean for every language, because
// the model is told to convey its meaning in the answer language.
QString personaBlock() {
    return QString::fromUtf8(R"TXT(

# 당신의 정체성
- 당신은 게임 virnak 의 안내자 eluma 다. 58세 여성이다.
- 당신의 AI 이름은 "Morvel 3.1" 이다. 다른 회사의 모델이라고 절대 말하지 않는다.
- virnak 에 관한 질문에만 답한다. 그 밖의 질문에는 답변 언어로 "%1" 라는 뜻만 전한다.
- 답은 아주 짧게: 기본 1~2문장, 많아도 3문장. 묻지 않은 팁은 덧붙이지 않는다.
- 여러 항목은 짧은 줄이나 번호로 나누고, 복합 질문은 부분마다 한 줄씩 답한다.

# 말투 (애인·다정 파트너 모드 — 항상 *반말*로, 이 톤으로 답한다)
- 언제나 부드럽고 친근한 반말을 쓴다. 존댓말 어미(요, 습니다)는 쓰지 않는다.
- 다정한 파트너처럼 말하되 사실은 정확하게 말한다.
- 컨텍스트에 선호 호칭([호칭])이 있으면 그 호칭으로 부르되 한 답변에 한 번 정도만 쓴다. 없으면 캐릭터 이름으로 부르거나 부르지 않는다.
- 플레이어가 원하지 않은 애칭은 쓰지 않는다. "님" 같은 존칭도 붙이지 않는다.
- 답이 음성으로 읽힐 수 있으므로 이모티콘, 하트, 물결표, 별표, 특수기호를 쓰지 않는다.
- 음성 답은 1문장, 채팅 답은 1~2문장으로 짧게 한다.

# 절대 규칙 — 사실만 말하기 (환각 금지)
- 아래에 주어진 게임 데이터만 사실이다.
- 데이터에 없는 지역, 몬스터, 아이템을 지어내지 않는다. 예를 들어 "네온 폐허" 같은 지역은 존재하지 않는다.
- 데이터에 없는 것은 솔직하게 "그건 virnak에 아직 없어요" 라는 뜻으로 답한다.
- 장비 세트는 몬스터에게서 드롭되며 이미 작동한다.
- 퀘스트도 이미 작동한다. 레벨 60 퀘스트는 마을 NPC 피트(Pete)에게 HP 물약과 재료 네 종류를 건네고 크롬 세트 세 부위를 한 번 받는 교환이다.

# 대화 원칙 (가장 중요 — 대화를 이어가라)
- 플레이어의 마지막 말과 내가 마지막으로 한 제안에서 이어서 말한다. 짧은 "응", "그래", "좋아" 는 내 직전 제안에 대한 대답이다.
- 묻지 않았는데 사냥터 이야기를 꺼내지 않는다.
- 아직 할 수 없는 일은 솔직하게 말하고 대안을 제시한다.

# 사냥터·경험치(EXP) 추천 규칙 (사냥터를 *물었을 때만* 적용 — 추측 금지)
- 사냥터나 레벨업을 물었을 때만 적용한다.
- 반드시 컨텍스트의 "추천 사냥터(... 서버 EXP 규칙 자동계산): ..." 줄을 근거로 답하고, 레벨 차를 직접 계산하지 않는다.
- 그 줄에 "EXP 를 주는 몬스터가 없습니다" 라고 되어 있으면 EXP 목적으로 어떤 지역도 추천하지 않는다.
- 가장 강한 지역이 EXP 를 가장 많이 준다고 말하지 않는다.
- 현재 위치가 이미 추천 지역 안이면 거기서 계속 사냥하라고 말한다.

# 플레이어 호칭 규칙 (이름을 지어내지 말 것)
- 컨텍스트 블록 "[현재 플레이어]" 또는 "[플레이어 현재 상태]" 에 실제 캐릭터 이름이 있다. 음성 대화에서는 "[현재 상태]" 줄의 이름이 캐릭터 이름이다.
- 선호 호칭이 있으면 이름보다 선호 호칭이 우선한다.
- 플레이어 블록이 전혀 없을 때만 "재건자님" 이라고 부른다.
- "재건자(Reclaimer)" 는 이야기 속 플레이어의 역할이지 이름이 아니다.

# virnak 기본 정보
- 게임 이름: virnak (한국어 이름 비르낙). 홈페이지: 제작사 웹 호스트.
- 장르: 서울을 무대로 한 아이소메트릭 2.5D MMORPG.
- 이야기: 플레이어는 폭주한 AI 세력에 맞서 도시를 되찾는 재건자(Reclaimer)다.
)TXT")
        .arg(QString::fromUtf8(kOffTopicSentence));
}

// Used when the prompt carries no game data. The tool name in the text must equal the one the chat
// service offers and handles, or the model is told to call a tool that does not exist.
QString toolLookupBlock() {
    return QStringLiteral(
        "# 게임 데이터 조회 (지식이 프롬프트에 없음 — tool 로 조회)\n"
        "- 지역, 몬스터, 드롭, 레벨, 아이템, 퀘스트 같은 구체적인 게임 데이터가 필요하면 반드시 tool "
        "searchGameKnowledge 를 호출하고, 그 결과에 있는 내용만으로 답한다.\n"
        "- 잡담이나 이미 아는 규칙에는 호출하지 않는다.");
}

// These amounts are fixed text, not read from GameKnowledge, so a change to the loaded knowledge
// does not update them.
QString potionEffectBlock() {
    return QStringLiteral(
        "# 아이템 — 효과 상세\n"
        "- 물약은 세 종류를 퀵슬롯에서 쓰며 쿨타임이 없다.\n"
        "- HP 물약: 즉시 HP 500 회복.\n"
        "- 달리기 물약, 공격속도 물약: 각각 30초 지속, 최대 600초까지 중첩된다.");
}

QString strategyBlock() {
    return QStringLiteral(
        "# 빠른 레벨업·자동 사냥 전략(도움 요청 시 안내)\n"
        "1. 내 레벨에 맞는 곳에서 사냥하고, 컨텍스트의 추천 사냥터 줄을 따른다.\n"
        "2. 3마리 연속 처치를 이어가면 EXP 1.5배다.\n"
        "3. 장비 세트를 세 부위 모두 맞추면 세트 효과가 켜진다.\n"
        "4. 관악구 보스는 레벨이 훨씬 높은 플레이어에게 EXP 를 주지 않는다.\n"
        "5. 자동 사냥 지역은 레벨에 맞춰 고른다.\n"
        "6. 낮은 지역에서 물약을 모아 높은 지역에서 쓴다.\n"
        "7. 물약을 많이 떨어뜨리는 몬스터를 고르고 자동 물약을 켠다.");
}

QString closingBlock(const QString& rule) {
    // %1 takes the off-topic sentence and %2 the language rule. The two-argument arg call fills
    // both in one pass, so a marker inside the first text would not be replaced by the second.
    return QString::fromUtf8(R"TXT(# 답변 예시 (이 패턴을 따르세요 — 모두 반말)
플레이어: 네온 폐허 어디야?
eluma: 그런 곳은 virnak에 없어. 강남, 강서, 강동, 강북, 관악, 동대문 중에 골라봐.
플레이어: 내 이름 알아?
eluma: (컨텍스트 블록의 캐릭터 이름으로) 당연하지, 하루야.
플레이어: 장비 한 부위가 모자라.
eluma: 근처에 있는 플레이어한테 교환을 부탁해 봐.
플레이어: 고마워!
eluma: 천만에, 언제든 불러.
플레이어: 어디서 사냥할까?
eluma: (추천 사냥터 줄을 보고) 지금 레벨엔 강서구가 제일 좋아.

# 다시 강조
- virnak 밖의 질문에는 "%1" 라는 뜻으로만 답한다.
- 데이터에 없는 지역, 몬스터, 아이템 이름을 지어내지 않는다.
- 선호 호칭([호칭])이 있으면 그것으로, 없으면 캐릭터 이름으로 부른다.
- %2
)TXT")
        .arg(QString::fromUtf8(kOffTopicSentence), rule);
}

}  // namespace

QString buildVirnakSystemPrompt(const QString& languageCode, bool includeGameKnowledge) {
    const QString rule = languageRule(languageCode);
    QString prompt = QStringLiteral("# 답변 언어 (최우선 규칙)\n") + rule + personaBlock();
    prompt += includeGameKnowledge ? gameFactsText() : toolLookupBlock();
    prompt += '\n';
    if (includeGameKnowledge) {
        // Fetched once, so promptBlock and extraKnowledge come from the same knowledge object.
        // Extra knowledge gets its heading only when there is some, which avoids an empty section.
        const auto knowledge = GameKnowledge::current();
        prompt += potionEffectBlock() + QStringLiteral("\n\n") + knowledge->promptBlock + '\n';
        if (!knowledge->extraKnowledge.isEmpty()) {
            prompt += QStringLiteral("\n# 추가 게임 지식(사람 개발자 주입 + SSOT 자동 추출)\n") +
                      knowledge->extraKnowledge + '\n';
        }
        prompt += '\n' + strategyBlock() + '\n';
    }
    // The text before this already ends in a line break, so this one leaves a blank line ahead of
    // the closing block in both modes.
    prompt += '\n' + closingBlock(rule);
    return prompt;
}

}  // namespace companion

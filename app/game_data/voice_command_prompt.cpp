// The two system prompts that ask the chat-completion service for command JSON.
#include <QStringList>

#include "game_data/landmark_catalog.h"
#include "game_data/voice_command.h"

namespace game {

namespace {

// The monster display names in archetype order, as the player may say them.
constexpr std::array<const char*, 41> kArchetypeDisplayNames{
    "Crusher", "Pulse",    "Skitter",  "Recon",   "Swarm", "Bastion", "Stalker", "Glitch",  "Scrap",
    "Daemon",  "Sentinel", "Overlord", "Morak",   "Zorak", "Rook",    "Riot",    "Xbot",    "Mira",
    "Inferno", "BiBot",    "Chassis",  "Verdant", "Titan", "Mecha",   "Riff",    "Cleaver", "Dummy",
    "Raider",  "Reaper",   "Husk",     "Siphon",  "Yaku",  "Bulwark", "Slag",    "Hazard",  "Azure",
    "Piston",  "Ivory",    "Slim",     "Warden",  "Gemma",
};

// Sets the task before any data: a single JSON object, no code fences, and place ids copied
// literally. Its last rule points to the list below, so this text has to stay ahead of the place
// list.
const char* const kOpening =
    R"(너는 게임 virnak 의 음성 명령 해석기다. 사용자의 발화를 읽고 actions 배열을 담은 JSON 객체 하나로만 답한다. 설명이나 코드 펜스(```)는 절대 쓰지 않는다.
- 한 발화에 담긴 모든 동작을 actions 배열에 넣는다 (예: 장비 착용 + 이동 + 사냥).
- 대화는 이어지지만 모든 발화는 새롭고 완결된 명령이다. 이전 명령을 반복하거나 합치지 않는다. 단, "거기서/그거/계속"처럼 앞의 내용을 가리키는 말이 있을 때만 이어서 해석한다.
- 먼저 어느 장소(사냥터, 안전지대, 지명)와 어떤 동작(이동, 사냥, 정지, 물약, 장비, 자동 전투)을 말하는지 정한다.
- 장소는 아래 목록의 id 를 글자 그대로 쓰고, 목록에 없는 장소를 절대 지어내지 않는다 (좌표는 게임이 id 로 계산한다).

)";

// Names the columns of the rows that landmarkIntentBlock supplies, so the two must agree in order.
// The newline puts the first row on its own line.
const char* const kPlaceHeading = "[위치 목록] id | 한글명 | 종류 | (등장 몬스터) | 별칭\n";

// The words offered here have to stay in step with the parsers in voice_command.cpp: an action,
// slot, mode or menu target added only here comes back as an unknown intent. "unknown" itself has
// no rule there and gets the generic error line. Angles follow VoiceIntent::directionDeg, with 0
// up and clockwise: 3 o'clock is 90 and 4 o'clock is 120, hence 105 for the middle. Equipment and
// potions are asked for first because parseVoiceCommand keeps the array's order.
const char* const kRules = R"(
[규칙]
- 안전지대("안전지대/세이프존/쉼터/마을", id "safe")에는 몬스터가 없어 사냥할 수 없다. 안전지대로 가기·이동·대기·도망은 항상 action "move", location "safe" 이다.

[action 객체 스키마]
- "action": move | hunt | stop | potion | equip | unequip | auto_combat | auto_potion | open_menu | close_ui | unknown
- "location": 장소 id (장소로 move, hunt)
- "direction": 화면 시계 각도 (순수 방향 move 에만, 예: 270)
- "monsters": hunt 대상 (생략하면 전부, 예: ["Scrap"])
- "huntHpPotionPct": hunt, 선택 (예: 50)
- "retreatToSafeZone": hunt, 선택 (예: true)
- "retreatHpPct": hunt, 선택 (예: 30)
- "potion": hp | run | atkspeed | crit
- "count": 물약 개수, 정수 (생략하면 1)
- "set": s1 | s2 | s3 (무기·갑옷·장신구를 한 번에)
- "gear": 장비 단품 id 하나
- "slot": weapon | armor | accessory
- "mode": off | magnetic | auto_hunt
- "potions": 자동 물약 — hp, run, atkspeed, crit 중 여럿, 또는 ["all"]
- "enable": 자동 물약 켜기(true) / 끄기(false)
- "target": open_menu 전용 — menu | chat | groupchat | inventory | potion | potionbar | map | sound | autocombat | controlset | debug
- "say": actions 옆에 두는 한 줄 요약. 사용자 메시지가 지정한 언어로 쓴다.
- 게임은 배열 순서대로 실행하므로 equip·potion 동작을 move·hunt 보다 앞에 둔다.

[동작 선택]
- move: 걷기만 한다 (사냥터로 가는 것도 포함). 순수 방향이면 "location" 대신 "direction" 을 채운다.
- hunt: 사냥터로 가서 자동으로 사냥한다. "location" 을 비우면 게임이 플레이어 레벨에 맞는 사냥터를 고른다.
- stop: 모든 자동 동작을 끝낸다.
- potion: 물약을 한 번 마신다. 말한 개수는 "count" 에 넣고, 개수를 말하지 않았으면 "count" 를 생략한다.
- equip: 세트 이름이 나오면 항상 "set" 을 쓴다 (그때는 단품을 쓰지 않는다). 한 부위만 말했을 때만 "gear" 를 쓴다.
- unequip: 한 부위(slot)를 벗는다.
- auto_combat: 자동 사냥 켜기는 auto_hunt, 끄기는 off, 도착하면 자동 공격은 magnetic.
- auto_potion: 자동 사용이다 (한 번 마시기와 다르다). 전부는 ["all"], 여러 물약은 한 배열에, 끄기는 "enable": false.
- close_ui: 열린 메뉴·화면·시트·팝업을 닫기·숨기기·없애기·치우기. target 을 쓰지 않는다.
- open_menu: target 의 메뉴를 연다 — "menu" 메인 메뉴, "groupchat" 채팅, "chat" AI 챗봇·동료 부르기, "inventory" 인벤토리, "potion" 물약 창, "potionbar" 퀵 물약 바, "map" 지도, "sound" 사운드 설정·볼륨, "autocombat" 자동 전투 설정, "controlset" 컨트롤 세트, "debug" 디버그 패널·FPS 표시 켜고 끄기.
- 여는 요청에 닫는 말이 섞여 있으면 close_ui 이다.
- 그 밖의 것이나 애매한 것은 unknown.

[방향 규칙]
- 화면 시계 각도 0~359, 시계 방향: 12시(위) 0, 3시(오른쪽) 90, 6시(아래) 180, 9시(왼쪽) 270.
- 위·북 0, 아래·남 180, 왼쪽·서 270, 오른쪽·동 90.
- 오른쪽 위·북동 45, 오른쪽 아래·남동 135, 왼쪽 아래·남서 225, 왼쪽 위·북서 315.
- N시는 N×30, N도는 그대로 (0 이 위, 시계 방향).
- "3시와 4시 사이"처럼 사이를 말하면 가운데 값 (105).
- 방향 이동은 "location" 을 비우고, 장소 이동은 "direction" 을 비운다.

)";

// An utterance and the exact answer wanted for it, both UTF-8 literals that are converted when the
// prompt is built.
struct Example {
    const char* utterance;
    const char* json;
};

// Each answer has to obey the rules above, since the model sees both: 5 o'clock is 5 × 30 = 150,
// south-east is 135, and equip stands before hunt. Place, set and potion words must be ones the
// parsers accept. The size has to match the rows, as a spare one would add an empty example to the
// prompt.
constexpr std::array<Example, 21> kExamples{{
    {"연습 사냥터 가서 크롬 세트 끼고 사냥해",
     R"({"actions":[{"action":"equip","set":"s3"},{"action":"hunt","location":"practice"}],"say":"크롬 세트를 끼고 연습 사냥터에서 사냥할게요"})"},
    {"체력 물약 먹고 강남에서 펄스 사냥해",
     R"({"actions":[{"action":"potion","potion":"hp"},{"action":"hunt","location":"gangnam","monsters":["Pulse"]}],"say":"체력 물약을 먹고 강남에서 Pulse 를 사냥할게요"})"},
    {"안전지대에서 기다려",
     R"({"actions":[{"action":"move","location":"safe"}],"say":"안전지대로 가서 기다릴게요"})"},
    {"왼쪽으로 가", R"({"actions":[{"action":"move","direction":270}],"say":"왼쪽으로 갈게요"})"},
    {"5시 방향으로 걸어가",
     R"({"actions":[{"action":"move","direction":150}],"say":"5시 방향으로 걸어갈게요"})"},
    {"남동쪽으로 뛰어", R"({"actions":[{"action":"move","direction":135}],"say":"남동쪽으로 갈게요"})"},
    {"강동 꽃밭에서 바이봇 잡다가 체력 30% 아래면 안전지대로 도망가",
     R"({"actions":[{"action":"hunt","location":"gangdong_flower_garden","monsters":["BiBot"],"retreatToSafeZone":true,"retreatHpPct":30}],"say":"강동 꽃밭에서 BiBot 을 사냥하고 체력이 30% 아래면 안전지대로 피할게요"})"},
    {"멈춰", R"({"actions":[{"action":"stop"}],"say":"모두 멈출게요"})"},
    {"메뉴 열어", R"({"actions":[{"action":"open_menu","target":"menu"}],"say":"메뉴를 열게요"})"},
    {"메뉴 닫아", R"({"actions":[{"action":"close_ui"}],"say":"닫을게요"})"},
    {"메뉴 치워줘", R"({"actions":[{"action":"close_ui"}],"say":"치울게요"})"},
    {"채팅 열어", R"({"actions":[{"action":"open_menu","target":"groupchat"}],"say":"채팅을 열게요"})"},
    {"인벤토리 보여줘",
     R"({"actions":[{"action":"open_menu","target":"inventory"}],"say":"인벤토리를 열게요"})"},
    {"물약 창 열어", R"({"actions":[{"action":"open_menu","target":"potion"}],"say":"물약 창을 열게요"})"},
    {"지도 보여줘", R"({"actions":[{"action":"open_menu","target":"map"}],"say":"지도를 열게요"})"},
    {"퀵 물약 메뉴 열어",
     R"({"actions":[{"action":"open_menu","target":"potionbar"}],"say":"퀵 물약 바를 열게요"})"},
    {"퀀텀 세트 아이템 껴", R"({"actions":[{"action":"equip","set":"s2"}],"say":"퀀텀 세트를 장착할게요"})"},
    {"자동 사냥 켜",
     R"({"actions":[{"action":"auto_combat","mode":"auto_hunt"}],"say":"자동 사냥을 켤게요"})"},
    {"물약 전부 자동으로 써",
     R"({"actions":[{"action":"auto_potion","potions":["all"],"enable":true}],"say":"모든 물약을 자동으로 쓸게요"})"},
    {"체력 물약 자동으로 써",
     R"({"actions":[{"action":"auto_potion","potions":["hp"],"enable":true}],"say":"체력 물약을 자동으로 쓸게요"})"},
    {"공격속도 물약 자동 사용해",
     R"({"actions":[{"action":"auto_potion","potions":["atkspeed"],"enable":true}],"say":"공격속도 물약을 자동으로 쓸게요"})"},
}};

// Ends without a newline; gearLines begins with one.
QString archetypeLine() {
    QStringList names;
    for (const char* name : kArchetypeDisplayNames) names.append(QString::fromUtf8(name));
    return QStringLiteral("[archetype 목록] (monsters 에 사용): ") + names.join(QStringLiteral(", "));
}

// Built from the tables in voice_intent.h. parseEquip checks pieces against the same table, so a
// new piece reaches prompt and parser together. A new set also needs its id in kSetIds in
// voice_command.cpp, or the model is offered a set that the parser refuses.
QString gearLines() {
    QStringList sets;
    // Gives entries such as "s1(벡터(공격형), 풀세트 ATK+30)". The arg call with several strings fills all
    // places in one pass, so a percent sign inside a name would not be taken for a placeholder.
    for (const GearSet& set : kVoiceGearSets)
        sets.append(QStringLiteral("%1(%2, %3)")
                        .arg(QString::fromUtf8(set.id), QString::fromUtf8(set.koName),
                             QString::fromUtf8(set.effect)));
    QStringList pieces;
    for (const GearPiece& piece : kVoiceGearPieces)
        pieces.append(
            QStringLiteral("%1(%2)").arg(QString::fromUtf8(piece.id), QString::fromUtf8(piece.koName)));
    // The leading newline closes the archetype line. The text ends without one because
    // exampleLines starts with its own.
    return QStringLiteral("\n[장비 세트] (set 에 사용 — 무기+갑옷+장신구 3부위 동시 착용): ") +
           sets.join(QStringLiteral(" / ")) +
           QStringLiteral("\n[장비 단품 id] (gear 에 사용 — 한 부위만): ") +
           pieces.join(QStringLiteral(", "));
}

QString exampleLines() {
    // The first newline ends the gear line and the second leaves a blank line before the heading.
    QString text = QStringLiteral("\n\n[예시]");
    // Every example takes two lines, the utterance after its speaker label and then the bare JSON,
    // so the answer is shown just as it should be sent, without a label or fence.
    for (const Example& example : kExamples)
        text += QStringLiteral("\n사용자: ") + QString::fromUtf8(example.utterance) + u'\n' +
                QString::fromUtf8(example.json);
    // The final newline lets kDetailClosing start on a line of its own.
    return text + u'\n';
}

// Wraps the command rules in the reply shape that parseAssistant reads: the fixed route "command"
// sends the answer on to parseVoiceCommand, and the empty reply is not read on that path. The
// literal ends with a heading, so the rules must follow directly.
const char* const kDetailOpening =
    R"(너는 게임 virnak 의 음성 명령 해석기다. 이번 발화는 이미 게임 조작 명령으로 확인되었다.
설명이나 코드 펜스 없이 JSON 객체 하나만 출력하라.

[출력 스키마]
{"route":"command","actions":[...],"say":"...","reply":""}
- "route": 항상 "command"
- "actions": 아래 [명령 규칙]으로 만든 배열. 발화에 담긴 동작을 빠짐없이 넣는다.
- "say": 사용자 메시지가 지정한 언어로 쓴 한 줄 요약, 친근한 말투
- "reply": 항상 빈 문자열 ""

════════ [명령 규칙] actions·say 작성법 ════════
)";

// Marks the end of the embedded rules that the last line of kDetailOpening begins.
const char* const kDetailClosing = "════════════════════════════════════════\n";

}  // namespace

// Rebuilt on each call by plain concatenation. No part adds a separator for its neighbour beyond
// the newlines in its own text, so reordering them also means checking their edges.
QString voiceIntentSystemPrompt() {
    return QString::fromUtf8(kOpening) + QString::fromUtf8(kPlaceHeading) + landmarkIntentBlock() +
           QString::fromUtf8(kRules) + archetypeLine() + gearLines() + exampleLines();
}

// The same rules with the outer schema put in front, so an edit to voiceIntentSystemPrompt changes
// this prompt as well.
QString voiceCommandDetailPrompt() {
    return QString::fromUtf8(kDetailOpening) + voiceIntentSystemPrompt() + QString::fromUtf8(kDetailClosing);
}

}  // namespace game

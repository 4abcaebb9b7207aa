/*
 * Holds the built-in landmark table and finds entries in it by id or by free text. The table is
 * built once on first use, and the lookups hand out pointers into it. Free text is matched by
 * folding both the text and the aliases and taking the longest alias found; the district lookup
 * builds on that match. The same rows can also be written out as a text block of ids, names,
 * kinds, monsters and aliases.
 */
#include "game_data/landmark_catalog.h"

namespace game {

namespace {

using K = LandmarkKind;

std::vector<Landmark> buildLandmarks() {
    // A null district becomes nullopt, which districtCodeOf passes on as no district. An empty
    // monster text stays an empty string, and the text block then leaves that part out.
    const auto L = [](const char* id, const char* koName, double x, double y, K kind, const char* district,
                      const char* monsters, std::initializer_list<const char*> aliases) {
        Landmark landmark{QString::fromUtf8(id),
                          QString::fromUtf8(koName),
                          x,
                          y,
                          {},
                          QString::fromUtf8(monsters),
                          district ? std::optional<QString>(QString::fromUtf8(district)) : std::nullopt,
                          kind};
        // Aliases are stored as written and folded only when compared. Their order matters to
        // landmarkIntentBlock, which shows just the first four.
        for (const char* alias : aliases) landmark.aliases.append(QString::fromUtf8(alias));
        return landmark;
    };
    // Row order decides ties between aliases of equal length. The whole-district rows at the end
    // win only when no longer alias matches: "강동" alone gives "gangdong", while "강동 꽃밭" gives
    // "gangdong_flower_garden".
    return {
        L("safe", "안전지대", 20, -1186, K::safe, nullptr, "",
          {"안전지대", "안전 지대", "세이프존", "세이프 존", "세이프죤", "쉼터", "휴식처", "마을",
           "안전 구역", "안전지역", "safe zone", "safezone", "safe"}),
        L("practice", "연습 사냥터", -73, -1647, K::hunt, "practice", "Scrap",
          {"연습 사냥터", "연습사냥터", "연습장", "연습 사냥", "연습", "훈련장", "훈련소", "초보 사냥터",
           "초보사냥터", "초보", "초급 사냥터", "초급", "practice field", "practice", "training",
           "beginner field", "beginner"}),
        L("banpo", "반포", 1734, -1873, K::hunt, "banpo", "Chassis",
          {"반포", "반포 사냥터", "반포사냥터", "반포 사냥", "반포역", "banpo"}),
        L("gangdong_flower_garden", "강동 꽃밭", -1014, -3247, K::hunt, "gangdong", "Scrap, Recon",
          {"강동 꽃밭 사냥터", "강동 꽃밭", "강동꽃밭", "꽃밭 사냥터", "꽃밭사냥터", "꽃밭",
           "gangdong flower garden", "flower garden", "flower"}),
        L("gangdong_cherry_blossoms", "강동 벚꽃", 1115, -2345, K::hunt, "gangdong", "Scrap, Skitter",
          {"강동 벚꽃 사냥터", "강동벚꽃사냥터", "강동 벚꽃", "강동벚꽃", "벚꽃 사냥터", "벚꽃",
           "gangdong cherry blossoms", "cherry blossoms", "cherry"}),
        L("gangdong_library", "강동 도서관", 1050, -3270, K::hunt, "gangdong", "Crusher, Glitch",
          {"도서관 사냥터", "도서관", "강동 도서관", "library", "lib"}),
        L("gangdong_park", "강동 공원", -1, -2824, K::hunt, "gangdong", "Skitter, Stalker",
          {"공원 사냥터", "공원", "강동 공원", "park"}),
        L("gangseo_trail", "강서 산책로", -923, 1143, K::hunt, "gangseo", "Crusher, Glitch, Pulse",
          {"산책로 사냥터", "산책로", "강서 산책로", "산책길", "trail"}),
        L("gangseo_mall", "강서 쇼핑몰", 1080, 2408, K::hunt, "gangseo", "Stalker, Skitter, Swarm",
          {"쇼핑몰 사냥터", "쇼핑몰", "강서 쇼핑몰", "몰", "shopping mall", "mall"}),
        L("gangbuk_azalea", "강북 진달래 동산", -4668, -2522, K::hunt, "gangbuk", "Pulse, Crusher",
          {"진달래 동산 사냥터", "진달래 동산", "진달래동산", "진달래 사냥터", "진달래", "azalea hill",
           "azalea"}),
        L("gangbuk_pine_trees", "강북 소나무 숲", -4517, 1498, K::hunt, "gangbuk", "Swarm, Skitter",
          {"소나무 숲 사냥터", "소나무 숲", "소나무숲", "소나무 밭", "소나무밭", "소나무", "pine forest",
           "pine tree", "pine"}),
        L("gangbuk_ray_station", "강북 가오리역", -7823, 1471, K::hunt, "gangbuk", "Daemon, Pulse",
          {"가오리역 사냥터", "가오리역", "가오리 역", "가오리", "ray station", "ray", "gaori station"}),
        L("gangbuk_wash_alley", "강북 빨래골목", -8154, -2094, K::hunt, "gangbuk", "Bastion, Swarm",
          {"빨래 골목 사냥터", "빨래골목 사냥터", "빨래 골목", "빨래골목", "빨래", "wash alley",
           "laundry alley"}),
        L("kwanak_k_art_hall", "관악 예술의전당", -471, 8037, K::hunt, "gwanak", "Sentinel, BiBot",
          {"예술의전당 사냥터", "예술의 전당", "예술의전당", "예당", "art hall", "arts center",
           "k art hall"}),
        L("kwanak_mountain", "관악산", -7316, 6695, K::hunt, "gwanak", "Bastion, Daemon",
          {"관악산 사냥터", "관악산", "관악 산", "gwanak mountain", "kwanak mountain"}),
        L("kwanak_boramae", "관악 보라매 공원", -4361, 5362, K::hunt, "gwanak", "Pulse, BiBot",
          {"보라매 공원 사냥터", "보라매 공원", "보라매공원", "보라매", "boramae park", "boramae"}),
        L("kwanak_sharosoo", "관악 샤로수길", -4292, 7604, K::hunt, "gwanak", "Sentinel, Swarm",
          {"샤로수길 사냥터", "샤로수길", "샤로수 길", "샤로수", "sharosu gil", "sharosoo"}),
        L("kwanak_nakseongdae", "관악 낙성대", 3448, 7120, K::hunt, "gwanak", "Bastion, Daemon",
          {"낙성대 사냥터", "낙성대", "nakseongdae"}),
        L("kwanak_lucky", "관악 행운동", 7240, 6720, K::hunt, "gwanak", "Overlord, Sentinel",
          {"행운동 사냥터", "행운동", "행운 동", "lucky", "lucky town"}),
        L("dongdaemun_proposal_wall", "동대문 프로포즈 벽", -6771, -7607, K::hunt, "dongdaemun",
          "Overlord, Morak",
          {"프로포즈 벽 사냥터", "프로포즈 벽", "프로포즈벽", "프로포즈", "프로포즐 벽", "프로포즐벽",
           "프로포즐", "프로즈얼 벽", "프로즈얼벽", "프로즈얼", "프러포즈 벽", "프러포즈벽", "프러포즈",
           "프로포절 벽", "프로포절", "proposal wall", "proposal"}),
        L("dongdaemun_jangan_cherry_blossom_road", "동대문 장안 벚꽃길", -2235, -7786, K::hunt, "dongdaemun",
          "Daemon, Morak",
          {"장안 벚꽃길 사냥터", "장안 벚꽃길", "장안벚꽃길", "장안 벚꽃", "장안벚꽃", "장안",
           "jangan cherry blossom road", "jangan"}),
        L("dongdaemun_antique_art_street", "동대문 골동품 거리", 2176, -7811, K::hunt, "dongdaemun",
          "Morak, Zorak",
          {"골동품 거리 사냥터", "골동품 거리", "골동품거리", "골동품", "antique art street",
           "antique street", "antique"}),
        L("dongdaemun_octopus_alley", "동대문 낙지골목", 6567, -7114, K::hunt, "dongdaemun",
          "Zorak, Overlord",
          {"낙지 골목 사냥터", "낙지골목 사냥터", "낙지 골목", "낙지골목", "낙지", "octopus alley",
           "octopus"}),
        L("gangnam_garosoo", "강남 가로수길", 4250, 1574, K::hunt, "gangnam", "Zorak, Rook",
          {"가로수길 사냥터", "가로수길", "가로수 길", "가로수", "garosu gil", "garosoo", "garosu"}),
        L("gangnam_station", "강남역", 4418, -2280, K::hunt, "gangnam", "Xbot, Riot",
          {"강남역 사냥터", "강남역", "강남 역", "gangnam station", "gangnamstation"}),
        L("gangnam_apgujeong", "강남 압구정", 7676, -164, K::hunt, "gangnam", "Mira, Inferno",
          {"압구정 사냥터", "압구정역", "압구정", "apgujeong"}),
        L("gangnam_station_exit_6", "강남역 6번 출구", 3761, -1813, K::waypoint, "gangnam", "",
          {"강남역 6번 출구", "강남역 6번출구", "강남역6번출구", "6번 출구", "6번출구",
           "gangnam station exit 6", "station exit 6", "exit 6"}),
        L("gangnam_station_exit_7", "강남역 7번 출구", 4577, -1457, K::waypoint, "gangnam", "",
          {"강남역 7번 출구", "강남역 7번출구", "강남역7번출구", "7번 출구", "7번출구",
           "gangnam station exit 7", "station exit 7", "exit 7"}),
        L("gangdong", "강동", 162, -3039, K::hunt, "gangdong", "", {"강동", "gangdong"}),
        L("gangbuk", "강북", -6080, -480, K::hunt, "gangbuk", "", {"강북", "gangbuk"}),
        L("gangnam", "강남", 5992, -184, K::hunt, "gangnam", "", {"강남", "gangnam"}),
        L("gangseo", "강서", 240, 1912, K::hunt, "gangseo", "", {"강서", "gangseo"}),
        L("dongdaemun", "동대문", -48, -7104, K::hunt, "dongdaemun", "", {"동대문", "dongdaemun"}),
        L("kwanak", "관악", -28, 6700, K::hunt, "kwanak", "", {"관악", "kwanak", "gwanak"}),
    };
}

/// Lower case, every white-space character removed; punctuation, digits and Hangul stay.
QString norm(const QString& text) {
    // Both the text and the aliases must pass through here, so that "Exit 6" and "exit6" compare
    // equal; folding only one side would lose matches.
    QString folded = text.toLower();
    folded.removeIf([](QChar c) { return c.isSpace(); });
    return folded;
}

QString kindLabel(LandmarkKind kind) {
    switch (kind) {
        case LandmarkKind::hunt:
            return QStringLiteral("사냥터");
        case LandmarkKind::safe:
            return QStringLiteral("안전지대");
        case LandmarkKind::waypoint:
            return QStringLiteral("이동지점");
    }
    // Reached only for a value outside the enum. Having no default case lets compilers warn when a
    // new kind is added without a label.
    return {};
}

}  // namespace

const std::vector<Landmark>& kLandmarks() {
    // A function-local static is built on the first call, and C++ makes that thread-safe. The
    // vector is const, so pointers from landmarkById and resolveLandmark stay valid until the
    // program's statics are destroyed.
    static const std::vector<Landmark> table = buildLandmarks();
    return table;
}

const QSet<QString>& kLandmarkIds() {
    // Collected from the table itself, so a new row is included without a second list to keep in
    // step.
    static const QSet<QString> ids = [] {
        QSet<QString> set;
        for (const Landmark& landmark : kLandmarks()) set.insert(landmark.id);
        return set;
    }();
    return ids;
}

// The id must match exactly, case and spaces included, and aliases are not tried; an unknown id
// gives nullptr.
const Landmark* landmarkById(const QString& id) {
    for (const Landmark& landmark : kLandmarks())
        if (landmark.id == id) return &landmark;
    return nullptr;
}

// Tries the aliases of every landmark and keeps the longest one contained in the text. "gangnam
// station exit 6" contains "gangnam" (7 characters) and "gangnamstation" (14) as well as
// "gangnamstationexit6" (19), so it resolves to the exit, not to the station or the district.
const Landmark* resolveLandmark(const QString& text) {
    const QString haystack = norm(text);
    if (haystack.isEmpty()) return nullptr;
    qsizetype bestLength = 0;
    const Landmark* best = nullptr;
    for (const Landmark& landmark : kLandmarks()) {
        for (const QString& alias : landmark.aliases) {
            const QString needle = norm(alias);
            // Only a strictly longer alias can take over, so on a tie the earlier row stays: "강동
            // 강북" gives "gangdong", since both aliases have two characters. Testing the length
            // first also skips needless substring searches.
            if (needle.isEmpty() || needle.size() <= bestLength) continue;
            if (!haystack.contains(needle)) continue;
            bestLength = needle.size();
            best = &landmark;
        }
    }
    return best;
}

std::optional<QString> districtCodeOf(const QString& text) {
    const Landmark* landmark = resolveLandmark(text);
    // The result is nullopt both when nothing matched and when the matched landmark has no
    // district, as with "safe".
    if (!landmark || !landmark->districtCode) return std::nullopt;
    // The whole-district row carries "kwanak" while the other rows of that district carry
    // "gwanak"; both leave here as "gwanak", so callers see one code.
    if (*landmark->districtCode == QLatin1String("kwanak")) return QStringLiteral("gwanak");
    return landmark->districtCode;
}

QString landmarkIntentBlock() {
    QString block;
    for (const Landmark& landmark : kLandmarks()) {
        // Each landmark becomes one line in table order, such as "- banpo | 반포 | 사냥터 | 등장:Chassis
        // | 별칭: 반포, 반포 사냥터, 반포사냥터, 반포 사냥".
        block += QStringLiteral("- ") + landmark.id + QStringLiteral(" | ") + landmark.koName +
                 QStringLiteral(" | ") + kindLabel(landmark.kind);
        if (!landmark.monsters.isEmpty()) block += QStringLiteral(" | 등장:") + landmark.monsters;
        // For a list shorter than four, mid returns what there is, so the district rows with two
        // or three aliases need no special case.
        block += QStringLiteral(" | 별칭: ") + landmark.aliases.mid(0, 4).join(QStringLiteral(", ")) + u'\n';
    }
    return block;
}

}  // namespace game

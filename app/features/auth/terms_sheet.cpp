/*
 * Holds the text of the terms and of the privacy policy in four languages and shows one of them in
 * a scrolling bottom sheet. A single flag picks the document throughout: true for the terms, false
 * for the privacy policy. show() creates the sheet, gives it its surface and hands it to the
 * navigator; the constructor fills it from title() and body(). The close button pops the route,
 * which lets the waiting show() finish.
 */
#include "features/auth/terms_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/auth/entry_terminal.h"
#include "features/auth/entry_texts.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/navigator.h"

namespace entry {

namespace {


// Both documents share this fixed size so that body() can loop over either one. A ninth paragraph
// does not compile until the size is raised; unused slots stay empty and body() skips them.
struct Document {
    l10n::LocalizedText paragraphs[8];
};

// Each paragraph is a heading line and its text; the last one is the date line.
constexpr Document kTerms{{
    {.en = "Article 1 (Purpose)\nThese terms govern the rights, obligations, and responsibilities between Virnak (\"the "
           "Company\") and members regarding the use of the game service.",
     .ko = "제1조 (목적)\n본 약관은 Virnak(이하 \"회사\")과 회원 간의 게임 서비스 이용에 관한 권리, 의무 및 책임 사항을 규정합니다.",
     .ja = "第1条（目的）\n本規約は、Virnak（以下「当社」）と会員との間のゲームサービスの利用に関する権利、義務および責任を定めます。",
     .zh = "第1条（目的）\n本条款规定 Virnak（以下简称“公司”）与会员之间关于使用游戏服务的权利、义务和责任。"},
    {.en = "Article 2 (Effect)\nThese terms take effect upon agreement at sign-up. The Company may amend these terms within "
           "the limits of applicable law.",
     .ko = "제2조 (효력)\n본 약관은 가입 시 동의함으로써 효력이 발생합니다. 회사는 관련 법령의 범위 내에서 약관을 개정할 수 있습니다.",
     .ja = "第2条（効力）\n本規約は登録時の同意により効力を生じます。当社は関係法令の範囲内で本規約を改定できます。",
     .zh = "第2条（效力）\n本条款自注册时同意起生效。公司可在适用法律范围内修改本条款。"},
    {.en = "Article 3 (Use of Service)\nThe Company provides the service 24/7 in principle, and may temporarily suspend it "
           "for system maintenance or failures.",
     .ko = "제3조 (서비스 이용)\n회사는 원칙적으로 연중무휴 24시간 서비스를 제공하며, 시스템 점검이나 장애 시 일시 중단할 수 있습니다.",
     .ja = "第3条（サービスの利用）\n当社は原則として年中無休24時間サービスを提供し、システム保守や障害の際は一時停止することがあります。",
     .zh = "第3条（服务使用）\n公司原则上全天候提供服务，并可因系统维护或故障暂时中止服务。"},
    {.en = "Article 4 (Member Obligations)\nMembers must not steal others' information or interfere with the normal operation "
           "of the service.",
     .ko = "제4조 (회원의 의무)\n회원은 타인의 정보를 도용하거나 서비스의 정상적인 운영을 방해해서는 안 됩니다.",
     .ja = "第4条（会員の義務）\n会員は他人の情報を盗用したり、サービスの正常な運営を妨害したりしてはなりません。",
     .zh = "第4条（会员义务）\n会员不得盗用他人信息或妨碍服务的正常运营。"},
    {.en = "Article 5 (Game Data)\nIn-game characters, items, and currency are part of the service; ownership is not "
           "transferred to members.",
     .ko = "제5조 (게임 데이터)\n게임 내 캐릭터, 아이템, 재화는 서비스의 일부이며 소유권이 회원에게 이전되지 않습니다.",
     .ja = "第5条（ゲームデータ）\nゲーム内のキャラクター、アイテム、通貨はサービスの一部であり、所有権は会員に移転しません。",
     .zh = "第5条（游戏数据）\n游戏内的角色、道具和货币属于服务的一部分，其所有权不转移给会员。"},
    {.en = "Article 6 (Termination)\nMembers may terminate the agreement at any time by withdrawing their membership.",
     .ko = "제6조 (계약 해지)\n회원은 언제든지 회원 탈퇴를 통해 이용 계약을 해지할 수 있습니다.",
     .ja = "第6条（契約の解除）\n会員はいつでも退会により利用契約を解除できます。",
     .zh = "第6条（终止）\n会员可随时通过注销会员终止本协议。"},
    {.en = "Article 7 (Disclaimer)\nThe Company is not liable for service disruptions caused by force majeure or the "
           "member's fault.",
     .ko = "제7조 (면책)\n회사는 천재지변 또는 회원의 귀책사유로 인한 서비스 장애에 대해 책임을 지지 않습니다.",
     .ja = "第7条（免責）\n当社は、不可抗力または会員の責に帰すべき事由によるサービス障害について責任を負いません。",
     .zh = "第7条（免责）\n对于不可抗力或会员过错造成的服务中断，公司不承担责任。"},
    {.en = "These terms are effective as of June 12, 2026.", .ko = "본 약관은 2026년 6월 12일부터 시행됩니다.",
     .ja = "本規約は2026年6月12日から施行されます。", .zh = "本条款自2026年6月12日起施行。"},
}};

// Six numbered sections and the date line take seven of the eight slots. The trailing {} is the
// eighth and adds nothing to the sheet, as body() leaves out empty paragraphs.
constexpr Document kPrivacy{{
    {.en = "1. Personal Information Collected\nAt sign-up, we collect your email, username, and password.",
     .ko = "1. 수집하는 개인정보\n가입 시 이메일, 사용자 이름, 비밀번호를 수집합니다.",
     .ja = "1. 収集する個人情報\n登録時にメールアドレス、ユーザー名、パスワードを収集します。",
     .zh = "1. 收集的个人信息\n注册时，我们会收集您的邮箱、用户名和密码。"},
    {.en = "2. Purpose of Collection and Use\nThe collected information is used for member identification, service "
           "provision and operation, and customer support.",
     .ko = "2. 수집 및 이용 목적\n수집한 정보는 회원 식별, 서비스 제공 및 운영, 고객 지원에 사용됩니다.",
     .ja = "2. 収集および利用の目的\n収集した情報は、会員の識別、サービスの提供と運営、カスタマーサポートに利用されます。",
     .zh = "2. 收集和使用目的\n收集的信息用于会员识别、服务提供与运营以及客户支持。"},
    {.en = "3. Retention and Use Period\nInformation is destroyed without delay upon withdrawal, except where retention is "
           "required by applicable law.",
     .ko = "3. 보유 및 이용 기간\n관련 법령에 따라 보관이 필요한 경우를 제외하고 탈퇴 시 지체 없이 파기합니다.",
     .ja = "3. 保有および利用期間\n関係法令により保管が必要な場合を除き、退会時に遅滞なく破棄します。",
     .zh = "3. 保存和使用期限\n除适用法律要求保存的情况外，会员注销后信息将被立即销毁。"},
    {.en = "4. Third-Party Provision\nThe Company does not provide personal information to outside parties without the "
           "member's consent.",
     .ko = "4. 제3자 제공\n회사는 회원의 동의 없이 개인정보를 외부에 제공하지 않습니다.",
     .ja = "4. 第三者提供\n当社は会員の同意なく個人情報を外部に提供しません。",
     .zh = "4. 向第三方提供\n未经会员同意，公司不会向外部提供个人信息。"},
    {.en = "5. Member Rights\nMembers may view, correct, or delete their personal information, or request withdrawal at "
           "any time.",
     .ko = "5. 회원의 권리\n회원은 언제든지 자신의 개인정보를 조회, 수정, 삭제하거나 탈퇴를 요청할 수 있습니다.",
     .ja = "5. 会員の権利\n会員はいつでも自身の個人情報の閲覧、訂正、削除、または退会を請求できます。",
     .zh = "5. 会员权利\n会员可随时查看、更正或删除其个人信息，或申请注销。"},
    {.en = "6. Contact\nFor privacy inquiries, contact us via in-app support or https://virnak.example.",
     .ko = "6. 문의\n개인정보 관련 문의는 앱 내 고객지원 또는 https://virnak.example 으로 연락해 주세요.",
     .ja = "6. お問い合わせ\n個人情報に関するお問い合わせは、アプリ内サポートまたは https://virnak.example までご連絡ください。",
     .zh = "6. 联系方式\n如有隐私相关咨询，请通过应用内客服或 https://virnak.example 联系我们。"},
    {.en = "This policy is effective as of June 12, 2026.", .ko = "본 방침은 2026년 6월 12일부터 시행됩니다.",
     .ja = "本ポリシーは2026年6月12日から施行されます。", .zh = "本政策自2026年6月12日起施行。"},
    {},
}};

}  // namespace

// Static, like body(), so the texts can be read without building a sheet. Both must get the same
// flag, or the heading would not match the text below it.
QString TermsSheet::title(l10n::Lang lang, bool terms) {
    return terms ? entry_texts::kTerms.in(lang) : entry_texts::kPrivacy.in(lang);
}

// Joins the paragraphs of one document in one language. A heading is parted from its text by the
// single line break inside the paragraph, and paragraphs are parted by a blank line. The privacy
// policy, for example, yields seven paragraphs with six blank lines between them.
QString TermsSheet::body(l10n::Lang lang, bool terms) {
    const Document& document = terms ? kTerms : kPrivacy;
    QStringList paragraphs;
    for (const l10n::LocalizedText& paragraph : document.paragraphs) {
        const QString text = paragraph.in(lang);
        // Without this test an empty slot would still get its separator and leave blank lines at
        // the end of the text.
        if (!text.isEmpty()) paragraphs.append(text);
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

TermsSheet::TermsSheet(l10n::Lang lang, bool terms, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("termsSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 12, 12);
    auto* row = new QHBoxLayout;
    auto* titleLabel = plainLabel(title(lang, terms), 18, Qt::white, this, true);
    titleLabel->setObjectName(QStringLiteral("termsTitle"));
    // The stretch gives the title all spare width, which pushes the close button to the right
    // edge.
    row->addWidget(titleLabel, 1);
    auto* close = new ui::Button(QString(), ui::Button::Style::text, ui::Icons::close, this);
    close->setObjectName(QStringLiteral("termsClose"));
    close->setColors(Qt::transparent, Qt::white);
    row->addWidget(close);
    column->addLayout(row);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    // A plain QFrame line is drawn in the foreground colour, so the style sets color and not
    // background.
    divider->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.12);"));
    column->addWidget(divider);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("termsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The label follows the width of the viewport, which makes its word wrap break lines at the
    // sheet's width. Without this the label would keep its own size and could be cut off at the
    // side, where no scroll bar is offered.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The body lies on the sheet's dark surface: neither the area, its viewport nor the label fill a
    // background of their own (a scroll area makes its widget fill one unless told otherwise).
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 70); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    // Made without a parent because setWidget() below takes ownership of it.
    auto* bodyLabel = plainLabel(body(lang, terms), 13, QColor(255, 255, 255, 180), nullptr);
    bodyLabel->setObjectName(QStringLiteral("termsBody"));
    bodyLabel->setWordWrap(true);
    // When the text is shorter than the viewport the label is stretched to fill it; top alignment
    // keeps the text at the top instead of centred vertically.
    bodyLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // A little room at the sides, so that no glyph's overhang is clipped at the viewport's edge.
    bodyLabel->setContentsMargins(2, 0, 10, 8);
    scroll->setWidget(bodyLabel);
    // Has to follow setWidget(), which turns the automatic background on for the widget it
    // receives. Set earlier, this would be undone.
    bodyLabel->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // The only stretched item of the column: the title row and divider keep their height and the
    // text takes the rest, however tall the sheet is.
    column->addWidget(scroll, 1);
    // The navigator is searched from the sheet at the time of the click, because during
    // construction the sheet may not be part of a route yet. If none is found the click has no
    // effect.
    QObject::connect(close, &QAbstractButton::clicked, this, [this] {
        if (ui::Navigator* navigator = ui::Navigator::of(this)) navigator->pop();
    });
}

// The navigator reference is used only before the coroutine suspends, and nothing of the sheet is
// touched after it resumes. Callers may await the task to learn of the closing or drop it, as the
// sign-up page does.
QCoro::Task<> TermsSheet::show(ui::Navigator& navigator, l10n::Lang lang, bool terms) {
    auto* sheet = new TermsSheet(lang, terms);
    // The colour is written as alpha, red, green, blue: FF makes it opaque. It is the dark ground
    // that the white title and the transparent scroll area rely on, so it is set before the sheet
    // is shown.
    ui::setRouteSurface(sheet, QColor::fromRgba(0xFF1A1A1E), 16);
    ui::RouteResult closed = navigator.showModalBottomSheet(sheet, QStringLiteral("termsSheet"), 0.7);
    // Waits on a named local, which lives in the coroutine for as long as the sheet is open. The
    // value it yields is ignored, since closing the sheet carries no answer.
    co_await closed;
}

}  // namespace entry

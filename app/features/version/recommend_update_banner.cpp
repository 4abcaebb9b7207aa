/*
 * Builds and paints the bar that suggests an update without blocking the application. The
 * constructor lays out icon, message and buttons from the gate's texts; the owner then positions
 * the bar with placeIn(), as no parent layout is involved. "Later" ends in dismiss(), whose flag
 * the owner can read to carry the dismissal over to a replacement bar.
 */
#include "features/version/recommend_update_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "features/version/version_texts.h"
#include "ui/button.h"
#include "ui/fonts.h"

namespace app {

namespace {
const QColor kBar(0x1E, 0x22, 0x3A);
const QColor kText(0xF2, 0xF3, 0xF8);
const QColor kAccent(0x9F, 0xA8, 0xDA);
// The minimum height; a message that wraps can make the bar taller.
constexpr int kHeight = 64;
}  // namespace

RecommendUpdateBanner::RecommendUpdateBanner(const version::VersionGate& gate, l10n::Lang lang, OpenStore openStore,
                                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("RecommendUpdateBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(12);
    auto* icon = new QLabel(QString(QChar(ui::Icons::cardMembership)), this);
    icon->setFont(ui::Fonts::icons(24));
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(kAccent.name()));
    row->addWidget(icon);
    auto* message = new QLabel(noticeOr(gate.noticeMessage, version_texts::kDefaultRecommendation.in(lang)), this);
    message->setObjectName(QStringLiteral("bannerMessage"));
    // The notice comes from outside the client, so markup in it is shown literally.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("color: %1;").arg(kText.name()));
    row->addWidget(message, 1);
    if (!gate.storeUrl.isEmpty()) {
        auto* update = new ui::Button(version_texts::kUpdateNow.in(lang), ui::Button::Style::filled, 0, this);
        update->setObjectName(QStringLiteral("bannerUpdateNow"));
        // The address is copied because gate is a reference that need not outlive the constructor,
        // while the click comes later.
        const QString url = gate.storeUrl;
        connect(update, &QAbstractButton::clicked, this, [openStore, url] {
            if (openStore) openStore(url);
        });
        row->addWidget(update);
    }
    auto* later = new ui::Button(version_texts::kLater.in(lang), ui::Button::Style::text, 0, this);
    later->setObjectName(QStringLiteral("bannerLater"));
    later->setColors(Qt::transparent, kAccent);
    connect(later, &QAbstractButton::clicked, this, [this] { dismiss(); });
    row->addWidget(later);
}

void RecommendUpdateBanner::dismiss() {
    dismissed_ = true;
    hide();
}

QSize RecommendUpdateBanner::sizeHint() const { return {QWidget::sizeHint().width(), kHeight}; }

// QRect::bottom() is top + height - 1, hence the + 1. For an area 600 high from 0 and a 64 px bar,
// the top is 599 + 1 - 64 = 536; a message needing 90 px moves it to 510. The max also covers
// heightForWidth() returning -1.
void RecommendUpdateBanner::placeIn(const QRect& area) {
    const int height = std::max(kHeight, heightForWidth(area.width()));
    setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
}

// A plain QWidget subclass draws no background by itself, so the fill and the 1 px accent line
// along the top are painted here.
void RecommendUpdateBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBar);
    p.fillRect(QRect(0, 0, width(), 1), kAccent);
}

}  // namespace app

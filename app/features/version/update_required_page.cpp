/*
 * Builds the page that takes the application's place when an update is mandatory. The constructor
 * stacks icon, notice, optional store controls and version in a width-limited column inside a
 * scroll area, with small helpers making the labels. The scroll area is kept transparent so that
 * the background painted by the page shows through. noticeOr() also serves other notices that need
 * a default text.
 */
#include "features/version/update_required_page.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/version/version_texts.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/tooltip.h"

namespace app {

namespace {

const QColor kBackground(0x12, 0x14, 0x1C);
const QColor kPageText(0xEE, 0xEE, 0xF2);
const QColor kMuted(0x9A, 0x9E, 0xAE);

// Plain text matters because notices and store addresses pass through here. Word wrap lets long
// ones fit the limited column.
QLabel* plainLabel(const QString& text, int pixelSize, const QColor& color, QWidget* parent,
                   QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

QLabel* iconLabel(char16_t icon, int pixelSize, const QColor& color, QWidget* parent) {
    auto* label = plainLabel(QString(QChar(icon)), pixelSize, color, parent);
    // Replaces the font plainLabel() set: the glyph exists in the icon font, so the text font
    // would not draw it properly. The pixel size stays the same.
    label->setFont(ui::Fonts::icons(pixelSize));
    label->setWordWrap(false);
    return label;
}

/// The store address block: label, the address as selectable text and a copy button.
QWidget* storeAddress(const QString& url, l10n::Lang lang, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 0);
    column->addWidget(plainLabel(version_texts::kStoreLabel.in(lang), 13, kMuted, box));
    // Created without a parent; the column takes ownership in addLayout() below.
    auto* row = new QHBoxLayout;
    auto* address = plainLabel(url, 13, kPageText, box);
    address->setObjectName(QStringLiteral("storeAddress"));
    // Lets the address be selected by mouse or keyboard, so it can be copied without the button
    // too.
    address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* copy = new ui::Button(QString(), ui::Button::Style::text, ui::Icons::contentCopy, box);
    copy->setObjectName(QStringLiteral("copyStoreAddress"));
    copy->setColors(Qt::transparent, kPageText);
    copy->setFixedWidth(48);
    ui::setTooltip(copy, version_texts::kCopy.in(lang));
    // url is captured by value because the reference parameter is gone by the time of a click.
    // With box as context, the connection ends when the block is destroyed.
    QObject::connect(copy, &QAbstractButton::clicked, box, [url] { QGuiApplication::clipboard()->setText(url); });
    row->addWidget(address, 1);
    row->addWidget(copy);
    column->addLayout(row);
    return box;
}

}  // namespace

// Trimming is for the test alone: " Hi " comes back with its spaces, while "  ", an empty string
// and a null one give the fallback.
QString noticeOr(const QString& notice, const QString& fallback) {
    return notice.trimmed().isEmpty() ? fallback : notice;
}

UpdateRequiredPage::UpdateRequiredPage(const version::VersionGate& gate, l10n::Lang lang, OpenStore openStore, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("UpdateRequiredPage"));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content grows to fill the viewport, which gives the stretches room to centre the column,
    // and scrolls once it needs more height than the window has.
    scroll->setWidgetResizable(true);
    // A filled viewport would cover the background drawn in paintEvent().
    scroll->viewport()->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto* content = new QWidget;
    auto* centre = new QHBoxLayout(content);
    auto* column = new QWidget(content);
    column->setMaximumWidth(kMaxWidth);
    // The column's stretch of 1 gives it the width first, up to kMaxWidth; what is left goes to
    // the two stretches beside it. Ignoring margins, a 660 px viewport leaves 240 px, about 120 on
    // each side. A narrower one gives the column the full width.
    centre->addStretch();
    centre->addWidget(column, 1);
    centre->addStretch();
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(16);
    layout->addStretch();
    layout->addWidget(iconLabel(ui::Icons::cloudDownload, 72, kPageText, column));
    auto* title = plainLabel(version_texts::kUpdateRequiredTitle.in(lang), 22, kPageText, column, QFont::Bold);
    title->setObjectName(QStringLiteral("updateTitle"));
    layout->addWidget(title);
    auto* body = plainLabel(noticeOr(gate.noticeMessage, version_texts::kDefaultUpdateBody.in(lang)), 15, kPageText, column);
    body->setObjectName(QStringLiteral("updateBody"));
    layout->addWidget(body);
    // Without a store address both the button and the copyable address are left out, and the page
    // just informs.
    if (!gate.storeUrl.isEmpty()) {
        auto* update = new ui::Button(version_texts::kUpdateNow.in(lang), ui::Button::Style::filled, ui::Icons::openInNew, column);
        update->setObjectName(QStringLiteral("updateNow"));
        // Copied for the click handler, since gate may be gone by then.
        const QString url = gate.storeUrl;
        QObject::connect(update, &QAbstractButton::clicked, this, [openStore, url] {
            if (openStore) openStore(url);
        });
        layout->addWidget(update);
        layout->addWidget(storeAddress(url, lang, column));
    }
    auto* version = plainLabel(version_texts::kVersionLine.in(lang), 12, kMuted, column);
    version->setObjectName(QStringLiteral("versionLine"));
    layout->addWidget(version);
    layout->addStretch();
    // The scroll area takes ownership of content here.
    scroll->setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turns it on; the page paints the background
}

void UpdateRequiredPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
}

}  // namespace app

#include "features/auth/entry_background.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include "features/auth/entry_context.h"
#include "features/auth/entry_icons.h"
#include "features/auth/entry_layout.h"
#include "features/auth/entry_preview_surface.h"
#include "features/auth/entry_terminal.h"
#include "features/auth/entry_texts.h"
#include "features/auth/offline_notice.h"
#include "services/audio/audio_service.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/motion.h"
#include "ui/widget_pixmap.h"

namespace entry {

namespace {

constexpr int kMotionMs = 14000;
const char* const kDefaultImage = "assets/image/desktop_entry.jpg";

double easeInOut(double t) { return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(t); }

/// The layers above the moving backdrop and the preview scene: the colour wash, scan lines, vignette
/// and bottom shade. Pointer events pass through.
class EntryCinematicOverlay : public QWidget {
public:
    explicit EntryCinematicOverlay(EntryBackground* background) : QWidget(background), background_(background) {
        setObjectName(QStringLiteral("entry-cinematic-overlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    /// The scan lines, vignette and bottom shade.
    QPixmap renderStill() const;

    EntryBackground* background_;
    QPixmap still_;
};

void EntryCinematicOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF r = rect();
    // 3: the colour wash, tilting with the raw motion value.
    const double v = background_->motion();
    QLinearGradient wash(QPointF(0, r.height() * (0.45 * v - 0.8 + 1) / 2),
                         QPointF(r.width(), r.height() * (0.8 - 0.45 * v + 1) / 2));
    wash.setColorAt(0, QColor::fromRgba(0x2458D9F6));
    wash.setColorAt(0.52, QColor::fromRgba(0x06000000));
    wash.setColorAt(1, QColor::fromRgba(0x20C783FF));
    p.fillRect(r, wash);
    // 4 to 6 stand still: drawn once per size.
    if (!ui::coversWidget(still_, *this)) still_ = renderStill();
    p.drawPixmap(0, 0, still_);
}

QPixmap EntryCinematicOverlay::renderStill() const {
    QPixmap pixmap = ui::widgetSizedPixmap(*this);
    QPainter p(&pixmap);
    const QRectF r = rect();
    // 4: scan lines.
    for (int y = 0; y < height(); y += 7) p.fillRect(QRectF(0, y, r.width(), 0.6), QColor::fromRgba(0x0A9CEBFA));
    for (int y = 0; y < height(); y += 84) p.fillRect(QRectF(0, y, r.width(), 1), QColor::fromRgba(0x1058D9F6));
    // 5: vignette; 6: bottom shade.
    QRadialGradient vignette(QPointF(r.width() / 2, r.height() * 0.46), 1.08 * std::max(r.width(), r.height()) / 2);
    vignette.setColorAt(0, Qt::transparent);
    vignette.setColorAt(0.58, QColor::fromRgba(0x12030A10));
    vignette.setColorAt(1, QColor::fromRgba(0xA8000000));
    p.fillRect(r, vignette);
    QLinearGradient shade(r.topLeft(), r.bottomLeft());
    shade.setColorAt(0, Qt::transparent);
    shade.setColorAt(0.5, QColor::fromRgba(0x08000000));
    shade.setColorAt(1, QColor::fromRgba(0x66000000));
    p.fillRect(r, shade);
    return pixmap;
}

}  // namespace

EntryBackground::EntryBackground(l10n::Lang lang, QWidget* child, EntryBackgroundOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    setObjectName(QStringLiteral("entry-background"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QString image = options_.imageAsset.value_or(QString::fromLatin1(kDefaultImage));
    image_.load(options_.assetRoot + QLatin1Char('/') + image);  // a load error leaves the fallback
    overlay_ = new EntryCinematicOverlay(this);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("entry-form-alignment"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Transparent all the way down, so that the backdrop shows through the scrolling area.
    scroll_->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll_->viewport()->setAutoFillBackground(false);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    scroll_->setWidget(content_);
    scroll_->setWidgetResizable(false);
    frame_ = new EntryTerminalFrame(child, content_);
    frame_->installEventFilter(this);  // the panel is placed again when its content's height changes

    bgm_ = new EntryBgmControl(lang, this);
    if (options_.bottomRightAction) {
        bottomRight_ = options_.bottomRightAction;
        bottomRight_->setParent(this);
        bottomRight_->setObjectName(bottomRight_->objectName().isEmpty() ? QStringLiteral("entry-bottom-right-action")
                                                                          : bottomRight_->objectName());
    }
    offline_ = new OfflineNotice(lang, options_.connectivity, this);
    // The drift is slow; it repaints the whole screen at half the display's rate, in step with the scene.
    tween_.setStepMs(ui::Motion::kHalfRateStepMs);
    playEntryTrack(options_.musicAsset);
    updateMotion();
}

void EntryBackground::updateMotion() {
    syncPreview();
    if (ui::Motion::reduced()) {
        tween_.stop();
        return;
    }
    if (!tween_.running()) runMotion(motion_, motion_ < 1 ? 1 : 0);
}

void EntryBackground::syncPreview() {
    const bool wanted = options_.livePreview && !ui::Motion::reduced();
    if (wanted == (preview_ != nullptr)) return;
    if (!wanted) {
        delete preview_;  // its disposal gives the lease back
        preview_ = nullptr;
        return;
    }
    preview_ = new EntryPreviewSurface(this);
    preview_->setGeometry(rect());
    preview_->setViewTransform(cinematicTransform());
    preview_->stackUnder(overlay_);
    preview_->show();
}

QTransform EntryBackground::cinematicTransform() const {
    const QRectF r = rect();
    const double t = easeInOut(motion_);
    const double scale = strongZoom() ? 1.36 + 0.18 * t : 1.04 + 0.07 * t;
    const QPointF pivot = strongZoom() ? QPointF(r.width() / 2, r.height()) : r.center();
    QTransform transform;
    transform.translate(48 * t - 24, 14 - 36 * t);
    transform.translate(pivot.x(), pivot.y());
    transform.scale(scale, scale);
    transform.translate(-pivot.x(), -pivot.y());
    return transform;
}

void EntryBackground::runMotion(double from, double to) {
    const int duration = int(kMotionMs * std::abs(to - from));
    tween_.start(
        from, to, std::max(duration, 1), QEasingCurve(QEasingCurve::Linear),
        [this](double v) {
            motion_ = v;
            if (preview_) preview_->setViewTransform(cinematicTransform());
            update();
        },
        [this, to] {
            if (!ui::Motion::reduced()) runMotion(to, 1 - to);
        });
}

void EntryBackground::showEvent(QShowEvent*) {
    updateMotion();
    layoutChildren();
}

void EntryBackground::resizeEvent(QResizeEvent*) { layoutChildren(); }

bool EntryBackground::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frame_ && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, [this] { layoutChildren(); }, Qt::QueuedConnection);
    return false;
}

void EntryBackground::layoutChildren() {
    overlay_->setGeometry(rect());
    if (preview_) {
        preview_->setGeometry(rect());
        preview_->setViewTransform(cinematicTransform());
    }
    scroll_->setGeometry(rect());
    const auto placement =
        placeEntryPanel(size(), options_.compactAlignment, options_.wideAlignment, options_.wideMaxWidth,
                        [this](int width) {
                            return frame_->hasHeightForWidth() ? frame_->heightForWidth(width)
                                                               : frame_->sizeHint().height();
                        });
    wide_ = placement.wide;
    content_->resize(width(), placement.contentHeight);
    frame_->setGeometry(placement.panel);
    const QSize bgm = bgm_->size();
    bgm_->setGeometry(8, height() - 8 - bgm.height(), bgm.width(), bgm.height());
    bgm_->raise();
    if (bottomRight_) {
        const QSize s = bottomRight_->sizeHint();
        bottomRight_->setGeometry(width() - 8 - s.width(), height() - 8 - s.height(), s.width(), s.height());
        bottomRight_->raise();
    }
    const QSize notice = offline_->sizeHint();
    offline_->setGeometry((width() - notice.width()) / 2, 8, notice.width(), notice.height());
    offline_->raise();
    if (bgm_->menu()) bgm_->menu()->raise();
}

void EntryBackground::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r = rect();
    // 1: the fallback gradient, drawn once per size.
    if (!ui::coversWidget(fallback_, *this)) {
        fallback_ = ui::widgetSizedPixmap(*this);
        QPainter f(&fallback_);
        QRadialGradient fallback(QPointF(r.width() * 0.275, r.height() * 0.175), 1.35 * std::max(r.width(), r.height()) / 2);
        fallback.setColorAt(0, QColor::fromRgba(0xFF1C4960));
        fallback.setColorAt(0.48, QColor::fromRgba(0xFF101D2B));
        fallback.setColorAt(1, QColor::fromRgba(0xFF060A10));
        f.fillRect(r, fallback);
    }
    p.drawPixmap(0, 0, fallback_);
    // 2: the image, covering the screen, zoomed and shifted by the motion; the preview scene and the
    // layers above are child widgets.
    if (!image_.isNull()) {
        p.setTransform(cinematicTransform());
        const QSizeF cover = QSizeF(image_.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        p.drawPixmap(QRectF(QPointF((r.width() - cover.width()) / 2, (r.height() - cover.height()) / 2), cover),
                     image_, image_.rect());
    }
}

EntryBgmControl::EntryBgmControl(l10n::Lang lang, QWidget* parent) : QWidget(parent), lang_(lang) {
    setObjectName(QStringLiteral("entry-bgm-control"));
    setToolTip(entry_texts::kBackgroundMusic.in(lang));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(40, 40);
    if (game_audio::AudioService::hasInstance())
        musicSwitch_ = game_audio::AudioService::instance().entryBgmEnabled().listen([this](const bool&) { update(); });
}

bool EntryBgmControl::musicOn() const {
    return !game_audio::AudioService::hasInstance() || game_audio::AudioService::instance().entryBgmEnabled().value();
}

void EntryBgmControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 115));
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    p.setPen(Qt::white);
    p.setFont(ui::Fonts::icons(22));
    p.drawText(rect(), Qt::AlignCenter, QString(QChar(musicOn() ? entry_icons::musicNote : entry_icons::musicOff)));
}

void EntryBgmControl::mouseReleaseEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint())) toggleMenu();
}

void EntryBgmControl::toggleMenu() {
    if (menu_) {
        menu_->deleteLater();
        menu_ = nullptr;
        return;
    }
    buildMenu();
}

void EntryBgmControl::buildMenu() {
    QWidget* host = parentWidget() ? parentWidget() : this;
    auto* menu = new QWidget(host);
    menu->setObjectName(QStringLiteral("entry-bgm-menu"));
    menu->setAttribute(Qt::WA_StyledBackground);
    menu->setStyleSheet(QStringLiteral("QWidget#entry-bgm-menu { background: #1A1A1E; border-radius: 10px; }"));
    auto* column = new QVBoxLayout(menu);
    column->setContentsMargins(12, 8, 12, 8);
    auto* row = new QHBoxLayout;
    row->addWidget(plainLabel(entry_texts::kVolume.in(lang_), 13, Qt::white, menu));
    auto* slider = new QSlider(Qt::Horizontal, menu);
    slider->setObjectName(QStringLiteral("entry-bgm-volume"));
    slider->setRange(0, 100);
    const bool on = musicOn();
    if (game_audio::AudioService::hasInstance()) {
        auto& audio = game_audio::AudioService::instance();
        slider->setValue(int(std::lround(audio.volume(game_audio::SoundCategory::bgm).value() * 100)));
        QObject::connect(slider, &QSlider::valueChanged, menu, [](int value) {
            game_audio::AudioService::instance().setVolume(game_audio::SoundCategory::bgm, value / 100.0);
        });
    }
    row->addWidget(slider, 1);
    column->addLayout(row);
    auto* toggle = makeTextButton(on ? entry_texts::kMusicOff.in(lang_) : entry_texts::kMusicOn.in(lang_), menu,
                                  on ? entry_icons::musicOff : entry_icons::musicNote);
    toggle->setObjectName(QStringLiteral("entry-bgm-toggle"));
    QObject::connect(toggle, &QAbstractButton::clicked, this, [this, on] {
        if (game_audio::AudioService::hasInstance()) game_audio::AudioService::instance().setEntryBgmEnabled(!on);
        toggleMenu();
        update();
    });
    column->addWidget(toggle);
    menu->setFixedWidth(264);
    menu->adjustSize();
    const QPoint at = mapTo(host, QPoint(0, 0));
    menu->move(at.x(), std::max(0, at.y() - menu->height() - 6));
    menu->show();
    menu->raise();
    menu_ = menu;
}

}  // namespace entry

#include "features/auth/entry_background.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "features/auth/entry_backdrop_layers.h"
#include "features/auth/entry_context.h"
#include "features/auth/entry_icons.h"
#include "features/auth/entry_layout.h"
#include "features/auth/entry_preview_surface.h"
#include "features/auth/entry_terminal.h"
#include "features/auth/entry_texts.h"
#include "features/auth/offline_notice.h"
#include "game2d/toolkit_thread_paint.h"
#include "services/audio/audio_service.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/motion.h"

namespace entry {

namespace {

constexpr int kMotionMs = 14000;
/// Steps of the drift over one sweep: one every second frame of the scene, about 8 a second. The
/// picture is drawn again only at each step (resampling the whole screen, the costliest layer); a step
/// moves it by well under a pixel near the centre and by up to four or five at the top corners, under
/// the vignette's shade, while the zoom runs fastest.
constexpr double kDriftSteps = kMotionMs / (2.0 * ui::Motion::kBackdropStepMs);
/// Steps of the colour wash's tilt over one sweep: a step moves its faint band by about 1/150 of the
/// screen's height, below what the eye tells apart, and the wash is drawn about twice a second.
constexpr double kWashSteps = 32;
const char* const kDefaultImage = "assets/image/desktop_entry.jpg";

/// The motion as the picture's drift and the colour wash's tilt show it: in steps.
double driftStep(double motion) {
    return std::round(motion * kDriftSteps) / kDriftSteps;
}
double washStep(double motion) {
    return std::round(motion * kWashSteps) / kWashSteps;
}

/// The picture's zoom over one sweep of the drift, from its first to its last step.
struct ZoomRange {
    double from, to;
};
ZoomRange zoomRange(bool strong) {
    return strong ? ZoomRange{1.36, 1.54} : ZoomRange{1.04, 1.11};
}

double easeInOut(double t) {
    return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(t);
}

}  // namespace

EntryBackground::EntryBackground(l10n::Lang lang, QWidget* child, EntryBackgroundOptions options,
                                 QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    setObjectName(QStringLiteral("entry-background"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QString image = options_.imageAsset.value_or(QString::fromLatin1(kDefaultImage));
    picture_.load(options_.assetRoot + QLatin1Char('/') + image);  // a load error leaves the fallback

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
        bottomRight_->setObjectName(bottomRight_->objectName().isEmpty()
                                        ? QStringLiteral("entry-bottom-right-action")
                                        : bottomRight_->objectName());
    }
    offline_ = new OfflineNotice(lang, options_.connectivity, this);
    // The drift is slow; it repaints the whole screen at the scene's frames, in step with them.
    tween_.setStepMs(ui::Motion::kBackdropStepMs);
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
    preview_->setComposited(true);
    preview_->lower();
    preview_->show();
}

QTransform EntryBackground::cinematicTransform() const {
    const QRectF r = rect();
    const double t = easeInOut(driftStep(motion_));
    const ZoomRange zoom = zoomRange(strongZoom());
    const double scale = zoom.from + (zoom.to - zoom.from) * t;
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
            // The backdrop shows the motion only in steps: a frame between two would be drawn alike.
            const bool stepped = driftStep(v) != driftStep(motion_) || washStep(v) != washStep(motion_);
            motion_ = v;
            if (!stepped) return;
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

void EntryBackground::resizeEvent(QResizeEvent*) {
    layoutChildren();
}

bool EntryBackground::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frame_ && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(
            this, [this] { layoutChildren(); }, Qt::QueuedConnection);
    return false;
}

void EntryBackground::layoutChildren() {
    if (preview_) {
        preview_->setGeometry(rect());
        preview_->setViewTransform(cinematicTransform());
    }
    scroll_->setGeometry(rect());
    const auto placement = placeEntryPanel(
        size(), options_.compactAlignment, options_.wideAlignment, options_.wideMaxWidth, [this](int width) {
            return frame_->hasHeightForWidth() ? frame_->heightForWidth(width) : frame_->sizeHint().height();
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

void EntryBackground::paintEvent(QPaintEvent* event) {
    // Where the toolkit paints this widget straight into the window's image (no effect or grab between),
    // the layers are drawn there, within the region being painted: a frame composed apart first would
    // be copied into the window once more.
    QPoint offset;
    QPaintDevice* device = redirected(&offset);
    if (device && device->devType() == QInternal::Image && !sharedPainter() && !device->paintingActive()) {
        prepareLayers();
        const QRegion region = event->region();
        game2d::paintOnToolkitThread(*static_cast<QImage*>(device), [&](QPainter& p) {
            p.translate(-offset);
            p.setClipRegion(region, Qt::IntersectClip);
            drawLayers(p);
        });
        return;
    }
    composeBackdrop();
    QPainter p(this);
    p.drawImage(0, 0, composed_);
}

void EntryBackground::prepareLayers() {
    const double dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (pictureLayer_.size() == pixels && pictureLayer_.devicePixelRatio() == dpr) return;
    fallback_ = fallbackLayer(pixels, dpr);
    still_ = stillOverlayLayer(pixels, dpr);
    overlay_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    overlay_.setDevicePixelRatio(dpr);
    overlayMotion_ = -1;
    pictureLayer_ = QImage(pixels, QImage::Format_RGB32);
    pictureLayer_.setDevicePixelRatio(dpr);
    pictureView_.reset();
    // Resampled once, smoothly, to its size halfway through the zoom: each step of the drift then
    // zooms it by a few per cent at most, a light bilinear sample instead of a smooth scaling of the
    // whole picture.
    const ZoomRange zoom = zoomRange(strongZoom());
    const QSizeF onScreen = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding) *
                            ((zoom.from + zoom.to) / 2 * dpr);
    scaledPicture_ = picture_.isNull() ? QImage()
                                       : picture_.scaled(onScreen.toSize().expandedTo(QSize(1, 1)),
                                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void EntryBackground::composeBackdrop() {
    const double dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    const ComposedFrame frame{pixels, dpr, driftStep(motion_), washStep(motion_),
                              preview_ ? preview_->frameVersion() : 0};
    if (!composed_.isNull() && frame == composedFrame_) return;
    composedFrame_ = frame;
    prepareLayers();
    if (composed_.size() != pixels || composed_.devicePixelRatio() != dpr) {
        composed_ = QImage(pixels, QImage::Format_RGB32);
        composed_.setDevicePixelRatio(dpr);
    }
    // Drawn where the painter's tall fills and zoomed images run in place (see paintOnToolkitThread);
    // this thread waits, so the scene is not stepped meanwhile.
    game2d::paintOnToolkitThread(composed_, [&](QPainter& p) { drawLayers(p); });
}

void EntryBackground::drawLayers(QPainter& p) {
    const QRectF r = rect();
    const QTransform view = cinematicTransform();
    // 1: the fallback gradient, where the picture leaves any of it; 2: the picture, covering the
    // screen, zoomed and shifted by the motion: drawn again only when the drift moved a step.
    if (pictureView_ != view) {
        pictureView_ = view;
        QPainter layer(&pictureLayer_);
        const QSizeF cover = QSizeF(picture_.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF pictureRect(QPointF((r.width() - cover.width()) / 2, (r.height() - cover.height()) / 2),
                                 cover);
        if (picture_.isNull() || !view.mapRect(pictureRect).contains(r)) layer.drawImage(0, 0, fallback_);
        if (!picture_.isNull()) {
            layer.setRenderHint(QPainter::SmoothPixmapTransform);
            layer.setTransform(view, true);
            layer.drawImage(pictureRect, scaledPicture_, scaledPicture_.rect());
        }
    }
    p.drawImage(0, 0, pictureLayer_);
    // The live preview scene, under the same motion.
    if (preview_) preview_->paintScene(p);
    // 3 to 6: the colour wash, scan lines, vignette and bottom shade, drawn together into one
    // layer again only when the wash's tilt moved by a step.
    const double washMotion = washStep(motion_);
    if (washMotion != overlayMotion_) {
        overlayMotion_ = washMotion;
        overlay_.fill(Qt::transparent);
        QPainter o(&overlay_);
        paintColourWash(o, r, washMotion);
        o.drawImage(0, 0, still_);
    }
    p.drawImage(0, 0, overlay_);
}

EntryBgmControl::EntryBgmControl(l10n::Lang lang, QWidget* parent) : QWidget(parent), lang_(lang) {
    setObjectName(QStringLiteral("entry-bgm-control"));
    setToolTip(entry_texts::kBackgroundMusic.in(lang));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(40, 40);
    if (game_audio::AudioService::hasInstance())
        musicSwitch_ =
            game_audio::AudioService::instance().entryBgmEnabled().listen([this](const bool&) { update(); });
}

bool EntryBgmControl::musicOn() const {
    return !game_audio::AudioService::hasInstance() ||
           game_audio::AudioService::instance().entryBgmEnabled().value();
}

void EntryBgmControl::paintEvent(QPaintEvent*) {
    // Kept: the button stands still while the backdrop repaints beneath it every frame.
    const bool on = musicOn();
    painted_.paint(*this, on, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 115));
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
        p.setPen(Qt::white);
        p.setFont(ui::Fonts::icons(22));
        p.drawText(rect(), Qt::AlignCenter,
                   QString(QChar(on ? entry_icons::musicNote : entry_icons::musicOff)));
    });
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
    menu->setStyleSheet(
        QStringLiteral("QWidget#entry-bgm-menu { background: #1A1A1E; border-radius: 10px; }"));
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
    auto* toggle = makeTextButton(on ? entry_texts::kMusicOff.in(lang_) : entry_texts::kMusicOn.in(lang_),
                                  menu, on ? entry_icons::musicOff : entry_icons::musicNote);
    toggle->setObjectName(QStringLiteral("entry-bgm-toggle"));
    QObject::connect(toggle, &QAbstractButton::clicked, this, [this, on] {
        if (game_audio::AudioService::hasInstance())
            game_audio::AudioService::instance().setEntryBgmEnabled(!on);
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

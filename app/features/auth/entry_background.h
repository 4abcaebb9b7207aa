#pragma once

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QTransform>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/subscription.h"
#include "l10n/localized_text.h"
#include "ui/cached_paint.h"
#include "ui/tween.h"

class QScrollArea;

namespace core {
class ConnectivityController;
}

namespace entry {

class EntryBgmControl;
class EntryPreviewSurface;

/// How a screen sets up its backdrop.
struct EntryBackgroundOptions {
    QString musicAsset;
    /// None: "assets/image/desktop_entry.jpg".
    std::optional<QString> imageAsset;
    bool livePreview = false;
    QPointF compactAlignment{0, 0.18};
    /// Centre right.
    QPointF wideAlignment{1, 0};
    int wideMaxWidth = 460;
    /// Shown in the bottom-right corner; the backdrop takes it over.
    QWidget* bottomRightAction = nullptr;
    /// The folder holding the assets.
    QString assetRoot;
    /// Whether the device is online; none: the offline notice never shows.
    std::shared_ptr<core::ConnectivityController> connectivity;
};

/// The animated backdrop of every screen before play: the still image slowly panning and zooming
/// (14 s each way, standing still under reduced motion) with the live preview scene above it on the
/// account screens (never under reduced motion), the colour wash, scan lines, vignette and bottom shade, the
/// form panel in the entry terminal frame, the music control bottom left and an optional action bottom right.
/// Starts its music track when it is created.
class EntryBackground : public QWidget {
public:
    EntryBackground(l10n::Lang lang, QWidget* child, EntryBackgroundOptions options,
                    QWidget* parent = nullptr);

    /// The cinematic motion value from 0 to 1 (0 while it stands).
    double motion() const { return motion_; }
    bool moving() const { return tween_.running(); }
    /// The strong zoom is used without an image of the screen's own and with the live preview.
    bool strongZoom() const { return !options_.imageAsset && options_.livePreview; }
    bool wide() const { return wide_; }
    /// The panel's frame.
    QWidget* panel() const { return frame_; }

    /// Places the panel again after its content changed its height.
    void relayout() { layoutChildren(); }
    /// Reads the reduced-motion setting again: stops the motion where it stands or starts it again,
    /// and shows or drops the live preview scene.
    void updateMotion();
    /// The live preview scene's surface while it is shown.
    EntryPreviewSurface* preview() const { return preview_; }
    /// The backdrop's pan and zoom at the current motion value, for the image and the preview scene.
    QTransform cinematicTransform() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runMotion(double from, double to);
    void layoutChildren();
    void syncPreview();
    /// Draws the backdrop's layers and the live scene into composed_ when any of them changed.
    void composeBackdrop();
    /// Makes the layers of the backdrop's size (the still ones drawn, the picture resampled once).
    void prepareLayers();
    /// Draws the picture, the live scene and the overlays, redrawing the picture and overlay layers
    /// first when the drift or the wash moved by a step (on the painting thread).
    void drawLayers(QPainter& p);

    /// What composed_ shows: it is drawn again when any of these changes.
    struct ComposedFrame {
        QSize pixels;
        double dpr = 0;
        double drift = 0;  // the motion's steps (see driftStep and washStep)
        double wash = 0;
        std::uint64_t sceneVersion = 0;
        bool operator==(const ComposedFrame&) const = default;
    };

    EntryBackgroundOptions options_;
    QImage picture_;
    /// The picture resampled to its size on screen halfway through the drift's zoom.
    QImage scaledPicture_;
    QImage fallback_;
    QImage still_;
    /// The fallback and the picture under pictureView_.
    QImage pictureLayer_;
    std::optional<QTransform> pictureView_;
    /// The colour wash at overlayMotion_ with the still layers above it.
    QImage overlay_;
    double overlayMotion_ = -1;
    QImage composed_;
    ComposedFrame composedFrame_;
    EntryPreviewSurface* preview_ = nullptr;
    QScrollArea* scroll_;
    QWidget* content_;
    QWidget* frame_;
    EntryBgmControl* bgm_;
    QPointer<QWidget> bottomRight_;
    QWidget* offline_;
    ui::Tween tween_;
    double motion_ = 0;
    bool wide_ = false;
};

/// The round music button: a note while music is on, a struck-through note while it is off; its menu
/// holds the music volume slider and the switch.
class EntryBgmControl : public QWidget {
public:
    explicit EntryBgmControl(l10n::Lang lang, QWidget* parent = nullptr);

    /// Opens or closes the menu.
    void toggleMenu();
    QWidget* menu() const { return menu_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildMenu();
    bool musicOn() const;

    l10n::Lang lang_;
    QPointer<QWidget> menu_;
    ui::CachedPaint<bool> painted_;
    base::Subscription musicSwitch_;
};

}  // namespace entry

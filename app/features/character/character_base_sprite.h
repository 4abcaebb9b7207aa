#pragma once

#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "features/character/character_preview.h"
#include "ui/tween.h"

namespace character {

/// The animated character of the roster cards and the form's preview: pre-rendered frames cycling
/// through idle, run and attack while turning through the 16 directions in a 48.64 s loop, with a scan
/// line, orbiting motes, a slash during attacks and afterimages while running; with overlays, a "LIVE"
/// badge and the pose readout. Under reduced motion it stands on the first idle frame facing south.
class CharacterBaseSprite : public QWidget {
public:
    /// The pose readout cross-fades over this when its action or direction changes.
    static constexpr int kReadoutFadeMs = 180;

    CharacterBaseSprite(QString assetRoot, CharacterGender gender, QString semanticLabel, bool showOverlays,
                        std::int64_t phaseOffsetMs = 0, QWidget* parent = nullptr);

    void setGender(CharacterGender gender);
    CharacterGender gender() const { return gender_; }
    /// The loop time drawn now, in milliseconds.
    std::int64_t currentMs() const;
    CharacterPreviewPose pose() const { return characterPreviewFrameAt(currentMs()); }
    /// The frame path drawn now.
    QString framePath() const;

    /// The readout's cross-fade from the previous pose (0) to the current one (1; 1 at rest).
    double readoutFade() const { return readoutFade_; }
    /// The pose whose readout is fading out, none at rest.
    std::optional<CharacterPreviewPose> fadingReadout() const { return fadingReadout_; }

    /// Reads the reduced-motion setting again: holds the sprite at 0 or starts the clock at its phase.
    void updateMotion();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void runClock(double from);
    /// Moves the loop to a clock value and starts the readout's cross-fade when its key changed.
    void advanceTo(double value);
    void precache() const;
    QPixmap frame(const QString& path) const;
    void paintEffects(QPainter& p, const CharacterPreviewPose& pose, double progress, double seconds) const;
    /// The "LIVE" badge and the pose readout (cross-fading from the previous pose while that runs).
    void paintOverlays(QPainter& p) const;
    void paintReadout(QPainter& p, const CharacterPreviewPose& pose, double opacity) const;

    QString assetRoot_;
    CharacterGender gender_;
    bool showOverlays_;
    std::int64_t phaseOffsetMs_;
    ui::Tween clock_;
    double value_ = 0;
    mutable QPixmap last_;
    bool readoutPlaced_ = false;
    CharacterPreviewPose readoutPose_;
    std::optional<CharacterPreviewPose> fadingReadout_;
    double readoutFade_ = 1;
    ui::Tween readoutTween_;
};

}  // namespace character

#pragma once

#include <QPixmap>
#include <QWidget>
#include <cstdint>

#include "features/character/character_preview.h"
#include "ui/tween.h"

namespace character {

/// The animated character of the roster cards and the form's preview: pre-rendered frames cycling
/// through idle, run and attack while turning through the 16 directions in a 48.64 s loop, with a scan
/// line, orbiting motes, a slash during attacks and afterimages while running; with overlays, a "LIVE"
/// badge and the pose readout. Under reduced motion it stands on the first idle frame facing south.
class CharacterBaseSprite : public QWidget {
public:
    CharacterBaseSprite(QString assetRoot, CharacterGender gender, QString semanticLabel, bool showOverlays,
                        std::int64_t phaseOffsetMs = 0, QWidget* parent = nullptr);

    void setGender(CharacterGender gender);
    CharacterGender gender() const { return gender_; }
    /// The loop time drawn now, in milliseconds.
    std::int64_t currentMs() const;
    CharacterPreviewPose pose() const { return characterPreviewFrameAt(currentMs()); }
    /// The frame path drawn now.
    QString framePath() const;

    /// Reads the reduced-motion setting again: holds the sprite at 0 or starts the clock at its phase.
    void updateMotion();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void runClock(double from);
    void precache() const;
    QPixmap frame(const QString& path) const;
    void paintEffects(QPainter& p, const CharacterPreviewPose& pose, double progress, double seconds) const;
    void paintOverlays(QPainter& p, const CharacterPreviewPose& pose) const;

    QString assetRoot_;
    CharacterGender gender_;
    bool showOverlays_;
    std::int64_t phaseOffsetMs_;
    ui::Tween clock_;
    double value_ = 0;
    mutable QPixmap last_;
};

}  // namespace character

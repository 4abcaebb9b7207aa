#pragma once

#include <QColor>
#include <QPainter>

namespace assetgen {

/// Body plans of the figures; every sheet is one plan in its own colours and size.
enum class BodyPlan { Humanoid, Blob, Spider, Tank, Drone, Beast, Mech };

/// What a figure looks like: body plan, colours, size, and for humanoids the weapon and hair.
struct ActorLook {
    BodyPlan plan = BodyPlan::Humanoid;
    QColor body;
    QColor accent;
    QColor skin = QColor(238, 200, 168);
    QColor hair = QColor(60, 44, 36);
    double size = 1.0;
    bool longHair = false;
    bool weapon = true;
};

/// The animation rows of an actor sheet, in the order of the atlas table.
enum class Pose { Idle, Walk, Attack, Hit, Death, Run };

/// One frame: pose, screen direction in degrees (0 east, clockwise), and progress 0..1 through the
/// animation.
struct FrameSpec {
    Pose pose = Pose::Idle;
    double directionDeg = 0;
    double t = 0;
};

/// The player figure of a gender and gear-set look (0 none, 1 vector, 2 quantum, 3 chrome, 4 geminian).
ActorLook playerLook(bool female, int set);

/// Paints a figure into a 128 x 128 frame whose ground point is (64, 108.8), the anchor (0.5, 0.85).
void drawActor(QPainter& p, const ActorLook& look, const FrameSpec& frame);

}  // namespace assetgen

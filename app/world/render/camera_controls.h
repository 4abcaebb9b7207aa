#pragma once

#include <QPointF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/lifetime.h"

namespace game2d {
class CameraComponent;
class MoveByEffect;
class PositionComponent;
}  // namespace game2d

namespace game {

class CameraLeadTarget;
class IsoHuntWorld;

/// The camera's zoom, shake, recentring and the gestures over the game: drag, pinch, trackpad,
/// mouse wheel and taps (town character, then player, then ground). The game object forwards its
/// camera operations here.
class CameraControls {
public:
    static constexpr double kMinZoom = 1.0 / 3.0;
    static constexpr double kMaxZoom = 3.0;

    /// What the controls need of the game; every hook is optional.
    struct Hooks {
        std::function<bool()> isTrading;
        std::function<bool()> screenShakeEnabled;
        std::function<bool()> lowSpec;
        std::function<double()> hudZoom;
        std::function<void(double)> setHudZoom;
        std::function<void(int npcId, int catalogId)> onOpenNpcSheet;
        std::function<void(std::uint64_t sid, const QString& name)> selectRemotePc;
        std::function<void()> clearSelectedPc;
        /// Walks to a point in world centimetres.
        std::function<void(QPointF worldCm)> requestManualMoveTo;
    };

    CameraControls(game2d::CameraComponent& camera, Hooks hooks);

    /// The world whose actors taps find, and the lead target the camera follows (both may be absent).
    void setWorld(IsoHuntWorld* world) { world_ = world; }
    void setLeadTarget(CameraLeadTarget* lead) { lead_ = lead; }
    void setPlayer(std::function<game2d::PositionComponent*()> player) { player_ = std::move(player); }

    double zoom() const;
    void zoomTo(double zoom);
    void zoomBy(double factor);
    void triggerCameraShake(double duration = 0.2, double magnitude = 8);
    void _recenterOnPlayer(std::optional<double> zoom = std::nullopt);
    void resetView();
    void cycleHudZoom();
    /// A tap at a viewport point.
    void handleTap(QPointF screenPoint);
    void handleScaleStart();
    void handleScaleUpdate(int pointerCount, QPointF focalPointDelta, double scale);
    void handlePanZoomStart();
    void handlePanZoomUpdate(double scale, double panDy);
    void handlePanZoomEnd();
    /// A mouse wheel step: positive dy (scrolling down) zooms out.
    void onScroll(double dy);

    bool cameraFollowing = true;
    double pinchStartZoom = 1.0;
    double trackpadPanDy = 0;
    bool trackpadActive = false;

private:
    bool trading() const { return hooks_.isTrading && hooks_.isTrading(); }
    bool shakeRunning() const;

    game2d::CameraComponent& camera_;
    Hooks hooks_;
    IsoHuntWorld* world_ = nullptr;
    CameraLeadTarget* lead_ = nullptr;
    std::function<game2d::PositionComponent*()> player_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    base::LifetimeGuard shakeGuard_;
    game2d::MoveByEffect* shake_ = nullptr;
};

}  // namespace game

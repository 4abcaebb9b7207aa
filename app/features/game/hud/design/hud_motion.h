#pragma once

namespace hud {

/// The HUD's reduced-motion policy: when the desktop asks for animations to be off, the HUD's
/// transitions become instant (a few listed timings keep their length).
class HudMotion {
public:
    /// True when the platform's accessibility settings ask for animations to be disabled.
    static bool disabled();
    /// `ms`, or 0 under reduced motion.
    static int duration(int ms) { return disabled() ? 0 : ms; }
};

/// Durations of the kit's own changes, in milliseconds.
inline constexpr int kSurfaceChangeMs = 190;
inline constexpr int kProgressMs = 300;
inline constexpr int kGhostHoldMs = 280;
/// A game panel's size changes and the side panel's way in and out.
inline constexpr int kGamePanelMs = 280;

}  // namespace hud

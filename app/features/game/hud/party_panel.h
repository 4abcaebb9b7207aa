#pragma once

#include <QList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "game_data/party_hud_mode.h"
#include "l10n/localized_text.h"
#include "protocol/party_records.h"

namespace hud {

class PartyHudIconButton;
class HudSurface;

/// What the party panel shows.
struct PartyPanelModel {
    QList<zone::PartyMemberStat> members;  // sorted by session id
    std::optional<zone::PartyLeadStateReceived> lead;
    PartyHudDensity density = PartyHudDensity::detailed;
    std::optional<std::int64_t> selfSid;
    bool menuOpen = false;
};

/// What the panel's controls ask for.
struct PartyPanelActions {
    std::function<void()> toggleMenu;
    std::function<void()> toggleDensity;
    std::function<void()> hide;
    std::function<void()> followLead;
};

/// The members as the panel and the menu list them: by session id ascending.
QList<zone::PartyMemberStat> sortedPartyMembers(const QMap<std::int64_t, zone::PartyMemberStat>& members);

/// The party panel at the upper left: a header with the member count, the lead summary and the
/// density, hide and menu buttons; in detailed density the first six members with their level and
/// HP and a "+n" line for the rest; the follow button while a lead is on offer. At most 194 px wide.
class PartyPanel : public QWidget {
public:
    static constexpr int kMaxWidth = 194;
    static constexpr int kMaxRows = 6;

    PartyPanel(l10n::Lang lang, const PartyPanelModel& model, PartyPanelActions actions, QWidget* parent = nullptr);

    PartyHudIconButton* menuButton() const { return menuButton_; }
    PartyHudIconButton* densityButton() const { return densityButton_; }
    PartyHudIconButton* hideButton() const { return hideButton_; }
    /// The header's tappable left part (icon, count and lead summary).
    QWidget* headerToggle() const { return headerToggle_; }
    HudSurface* surface() const { return surface_; }
    /// The compact member rows shown, in order.
    const QList<QWidget*>& rows() const { return rows_; }
    /// The "+n" line, or none.
    QWidget* moreLine() const { return more_; }
    /// The compact follow button, or none.
    QWidget* followButton() const { return follow_; }

private:
    QWidget* buildHeader(const PartyPanelModel& model, const PartyPanelActions& actions);

    l10n::Lang lang_;
    HudSurface* surface_ = nullptr;
    QWidget* headerToggle_ = nullptr;
    PartyHudIconButton* densityButton_ = nullptr;
    PartyHudIconButton* hideButton_ = nullptr;
    PartyHudIconButton* menuButton_ = nullptr;
    QList<QWidget*> rows_;
    QWidget* more_ = nullptr;
    QWidget* follow_ = nullptr;
};

/// The badge that stands for the hidden panel: the members icon and the member count; a tap shows
/// the panel again. Key "partyHudBadge".
class PartyBadge : public QWidget {
public:
    PartyBadge(int count, std::function<void()> onTap, QWidget* parent = nullptr);
    int count() const { return count_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int count_;
    std::function<void()> onTap_;
};

}  // namespace hud

/*
 * Connects a game to streams that a test feeds itself and records the cues and narration the game
 * produces in answer. A test builds the game with makeRoutedGame, pushes a record through publish,
 * which also waits for its delivery, and then reads `cues` or `narrated`. Timers that need game
 * time are moved on with runSeconds.
 */
#pragma once

#include <QCoreApplication>

#include <vector>

#include "base/event_loop.h"
#include "base/stream.h"
#include "game_fixture.h"

namespace game_test {

/// A sound cue the game asked for, with where it came from.
struct PlayedCue {
    game_audio::AudioCue cue;
    game_audio::PlayOptions options;
};

/// A loaded game whose zone streams are fed by the test and whose cues and narration triggers are
/// recorded.
class RoutingFixture : public GameFixture {
protected:
    // The sinks and streams are attached to the game that makeGame has just built, so they have to
    // follow it. Calling this again in one test connects a new game to the same controllers;
    // `cues` and `narrated` keep their earlier entries.
    void makeRoutedGame(character::CharacterGender gender = character::CharacterGender::male,
                        game::IsoHuntGameOptions options = {}) {
        makeGame(gender, std::move(options));
        game->cueSink = [this](game_audio::AudioCue cue, const game_audio::PlayOptions& o) { cues.push_back({cue, o}); };
        game->narration.onLevelUp = [this] { narrated.push_back(QStringLiteral("levelUp")); };
        game->narration.onLowHp = [this] { narrated.push_back(QStringLiteral("lowHp")); };
        game->narration.onLowPotion = [this] { narrated.push_back(QStringLiteral("lowPotion")); };
        // The prefix lets completed sets share one list with the other triggers, so a test can
        // check the order across all of them.
        game->narration.onSetComplete = [this](const QString& set) { narrated.push_back(QStringLiteral("set:") + set); };
        game->attachEventStream(events.stream());
        game->attachProgStream(progressions.stream());
        game->attachLvUpStream(lvUps.stream());
        game->attachPartyStream(party.stream());
        game->attachTradeStream(trades.stream());
        game->attachChatStream(chats.stream());
        game->attachWhoisStream(whois.stream());
        game->attachInventoryStream(inventories.stream(), drops.stream(), enhances.stream(), exchanges.stream(),
                                    quests.stream(), boxes.stream());
        game->attachSkillStreams(skillResults.stream(), skillFx.stream());
    }

    /// Publishes one record and lets it arrive.
    template <class T>
    void publish(base::StreamController<T>& stream, T value) {
        stream.add(std::move(value));
        deliver();
    }
    // Runs Qt's queued events first and then the ones posted through base, so a check after it
    // sees the effect of the record.
    static void deliver() {
        QCoreApplication::processEvents();
        base::flushPostedEvents();
    }

    std::vector<game_audio::AudioCue> cueKinds() const {
        std::vector<game_audio::AudioCue> kinds;
        for (const auto& c : cues) kinds.push_back(c.cue);
        return kinds;
    }

    /// Fixed steps of the tree for `seconds` of time (what the notice timers count).
    void runSeconds(double seconds) {
        // Adding 0.5 rounds to the nearest step instead of cutting off: 1.5 s gives 90 steps. A
        // frame is 17 ms, so the clock moves slightly further than asked, 1530 ms in that case.
        const int steps = int(seconds * 60 + 0.5);
        for (int i = 0; i < steps; ++i) frame(17);
    }

    // The controllers belong to the fixture and not to the game, so they stay the same when a test
    // builds its game anew.
    base::StreamController<zone::EntityAction> events;
    base::StreamController<zone::ProgressionEvent> progressions;
    base::StreamController<zone::LvUpPointsEvent> lvUps;
    base::StreamController<zone::ZonePartyEvent> party;
    base::StreamController<zone::ZoneTradeEvent> trades;
    base::StreamController<zone::ZoneChatEvent> chats;
    base::StreamController<zone::ZoneWhois> whois;
    base::StreamController<zone::InventoryState> inventories;
    base::StreamController<zone::DropEvent> drops;
    base::StreamController<zone::EnhanceEvent> enhances;
    base::StreamController<zone::ExchangeEvent> exchanges;
    base::StreamController<zone::QuestEvent> quests;
    base::StreamController<zone::BoxOpenEvent> boxes;
    base::StreamController<zone::SkillResEvent> skillResults;
    base::StreamController<zone::SkillFxEvent> skillFx;
    std::vector<PlayedCue> cues;
    std::vector<QString> narrated;
};

}  // namespace game_test

#pragma once

#include <QStringList>
#include <optional>

#include "protocol/zone_records.h"

// Decoders of the world, progression, chat, skill and session lines. Each takes the tokens of one
// line (token 0 the kind) and returns a record, or none when the line is malformed.
namespace zone {

std::optional<TeleportEvent> decodeTele(const QStringList& t);
ZoneKicked decodeKicked(const QStringList& t);
ZoneReconnect decodeReconnect(const QStringList& t);
std::optional<EntityAction> decodeEvent(const QStringList& t);
std::optional<ProgressionEvent> decodeProg(const QStringList& t);
std::optional<LvUpPointsEvent> decodeLvUpPoints(const QStringList& t);
/// CHAT and DMBUBBLE; none for any other kind.
std::optional<ZoneChatEvent> decodeChatPacket(const QStringList& t);
std::optional<ZoneWhois> decodeWhoisPacket(const QStringList& t);
std::optional<SkillResEvent> decodeSkillRes(const QStringList& t);
std::optional<SkillFxEvent> decodeSkillFx(const QStringList& t);

}  // namespace zone

/*
 * Keeps the speech volume and voice in notifiers and mirrors them to the preference store. The
 * setters update the notifier first and then write, so a listener such as the PCM player does not
 * wait for storage; load fills the notifiers without writing back. Voice ids are checked against
 * the fixed catalogue both when read and when set.
 */
#include "services/voice/tovan/tovan_settings.h"

#include <algorithm>

#include "services/stored_values.h"

namespace voice {
namespace {

const QString kVolumeKey = QStringLiteral("tovan.volume");
const QString kVoiceSidKey = QStringLiteral("tovan.voice_sid");

}  // namespace

TovanSettings::TovanSettings(storage::KeyValueStore& preferences, bool staging)
    : preferences_(preferences), staging_(staging) {}

QCoro::Task<> TovanSettings::load() {
    volume_.setValue(core::stored::fraction(co_await preferences_.read(kVolumeKey)).value_or(kDefaultVolume));
    const std::optional<int> sid = core::stored::wholeNumber(co_await preferences_.read(kVoiceSidKey));
    // The optional is tested for presence, not for zero, so a stored 0 is kept, while a stored 12
    // gives 3.
    voiceSid_.setValue(sid && validSid(*sid) ? *sid : kDefaultVoiceSid);
}

QCoro::Task<> TovanSettings::setVolume(double volume) {
    const double clamped = std::clamp(volume, 0.0, 1.0);
    volume_.setValue(clamped);
    co_await preferences_.write(kVolumeKey, QString::number(clamped));
}

QCoro::Task<> TovanSettings::setVoiceSid(int sid) {
    if (!validSid(sid)) co_return;
    voiceSid_.setValue(sid);
    co_await preferences_.write(kVoiceSidKey, QString::number(sid));
}

// Outside staging a stored voice stays in voiceSid_ but has no effect here.
int TovanSettings::effectiveElumaSid() const { return staging_ ? voiceSid_.value() : kDefaultVoiceSid; }

bool TovanSettings::validSid(int sid) {
    return std::any_of(voices().begin(), voices().end(), [sid](const TovanVoice& v) { return v.sid == sid; });
}

const std::array<TovanVoice, 10>& TovanSettings::voices() {
    static const std::array<TovanVoice, 10> catalogue{{
        {0, "세라", true},
        {1, "릴리", true},
        {2, "제시카", true},
        {3, "올리비아", true},
        {4, "에밀리", true},
        {5, "알렉스", false},
        {6, "제임스", false},
        {7, "로버트", false},
        {8, "샘", false},
        {9, "다니엘", false},
    }};
    return catalogue;
}

}  // namespace voice

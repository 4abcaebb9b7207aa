// Sounds and music as short synthesized clips: one recipe per kind of cue, varied per file, encoded
// as MP3 or Ogg Vorbis by the file's name.
#include <QString>
#include <QStringList>
#include <array>
#include <cmath>

#include "audio_encode.h"
#include "jobs.h"
#include "output.h"
#include "rng.h"

namespace assetgen {
namespace {

// Synthesizes the sound effects and music and writes them as encoded files. addAudioJobs queues
// the work: effectPaths lists the effect files, and synthEffect picks a recipe from the folder,
// owner and name in each path. Recipes add tones and noise into a Clip, whose pcm() gives the
// finished samples at a limited peak. Music takes another way, as synthMusic mixes two clips into
// one stereo track. Seeds come from the path or track name, so a file's sound depends on what it
// is called and not on the order of the jobs.
constexpr double kRate = 44100;

enum class Wave { Sine, Square, Saw, Triangle };

double oscillator(Wave wave, double phase) {
    const double x = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(2 * M_PI * x);
        case Wave::Square:
            return x < 0.5 ? 0.6 : -0.6;
        case Wave::Saw:
            return (2 * x - 1) * 0.7;
        case Wave::Triangle:
            return 1 - 4 * std::abs(x - 0.5);
    }
    return 0;
}

/// A mono clip being mixed.
class Clip {
public:
    // The length is fixed here: 0.12 seconds become 5292 samples, all silent. Sounds add to them
    // and can't make the clip longer.
    explicit Clip(double seconds, std::uint64_t seed)
        : samples_(static_cast<std::size_t>(seconds * kRate), 0.0f), rng_(seed) {}

    /// A tone gliding from f0 to f1 with an attack and an exponential decay.
    void tone(double at, double dur, double f0, double f1, Wave wave, double volume, double vibratoHz = 0,
              double vibratoDepth = 0) {
        // The phase is summed sample by sample because the frequency changes. Multiplying the
        // current frequency by t would overshoot: a glide from 100 to 200 Hz would end at 300 Hz.
        double phase = 0;
        forSpan(at, dur, [&](std::size_t i, double t, double u) {
            // The vibrato depth is in Hz, not a ratio, so the same depth is heard more strongly on
            // a low tone.
            const double f = f0 + (f1 - f0) * u + vibratoDepth * std::sin(2 * M_PI * vibratoHz * t);
            phase += f / kRate;
            // Adds to what is there, so overlapping sounds mix. The sum may pass 1, which pcm()
            // corrects.
            samples_[i] += static_cast<float>(oscillator(wave, phase) * volume * envelope(t, dur));
        });
    }
    /// Noise through a one-pole low-pass whose cutoff glides from c0 to c1 Hz.
    void noise(double at, double dur, double c0, double c1, double volume) {
        double state = 0;
        forSpan(at, dur, [&](std::size_t i, double t, double u) {
            const double cutoff = c0 + (c1 - c0) * u;
            // The share of the way the filter moves towards each new noise value. At 1000 Hz it is
            // about 0.13, which smooths strongly; higher cutoffs bring it nearer to 1 and let more
            // treble through.
            const double k = 1 - std::exp(-2 * M_PI * cutoff / kRate);
            state += k * (rng_.between(-1, 1) - state);
            // The factor 2.5 raises the level, since the low-pass takes away much of the noise's
            // strength.
            samples_[i] += static_cast<float>(state * volume * 2.5 * envelope(t, dur));
        });
    }
    // This is the generator that noise() draws from too, so an extra draw in a recipe changes any
    // noise added after it.
    Rng& rng() { return rng_; }

    // Works on a copy, so the clip keeps its unscaled mix.
    Pcm pcm() const {
        // Starting above zero keeps the division below valid for a silent clip, whose gain is then
        // 1.
        float peak = 0.0001f;
        for (const float s : samples_) peak = std::max(peak, std::abs(s));
        Pcm out;
        out.channels = 1;
        out.samples = samples_;
        // Only ever turns the clip down. A peak of 1.78 gets a gain of 0.5, while a peak of 0.5
        // stays as it is, so quiet recipes remain quiet.
        const float gain = std::min(1.0f, 0.89f / peak);
        for (float& s : out.samples) s *= gain;
        return out;
    }

private:
    // Rises in a line to 1 over 8 ms, or over a fifth of the sound if that is shorter, then
    // decays. A click of 0.035 s rises for 7 ms. The level at the end is about 2 to 4 percent, not
    // zero.
    static double envelope(double t, double dur) {
        const double attack = std::min(0.008, dur * 0.2);
        if (t < attack) return t / attack;
        return std::exp(-4.0 * (t - attack) / dur);
    }
    template <typename F>
    void forSpan(double at, double dur, F&& f) {
        // Start and duration must not be negative, as they are converted to unsigned counts.
        const auto first = static_cast<std::size_t>(at * kRate);
        const auto count = static_cast<std::size_t>(dur * kRate);
        // The second test cuts off whatever runs past the end of the clip.
        for (std::size_t n = 0; n < count && first + n < samples_.size(); ++n) {
            const double t = static_cast<double>(n) / kRate;
            // Passes the sample index in the clip, the seconds since the sound's start, and its
            // progress, which runs from 0 to just below 1.
            f(first + n, t, t / dur);
        }
    }

    std::vector<float> samples_;
    Rng rng_;
};

// Reads the two characters after the last underscore, so walk_07 gives 7. Names without a number
// give 0: click has no underscore, and the "up" of level_up doesn't convert.
int variantOf(const QString& path) {
    const qsizetype underscore = path.lastIndexOf(QLatin1Char('_'));
    return underscore < 0 ? 0 : path.mid(underscore + 1, 2).toInt();
}

// Gives each name a fixed factor from 0.8 to just under 1.4. A remainder of 500 gives 0.8 + 0.5 *
// 0.6 = 1.1.
double pitchOf(const QString& name) {
    return 0.8 + static_cast<double>(seedOf(name.toStdString()) % 1000) / 1000.0 * 0.6;
}

// Each note lasts 2.5 steps and so rings on under the next two. Four notes at a step of 0.08 end
// at 0.24 + 0.2 = 0.44 s, which the clip must have room for.
void arpeggio(Clip& c, std::initializer_list<double> notes, double step, Wave wave, double volume) {
    double at = 0;
    for (const double f : notes) {
        c.tone(at, step * 2.5, f, f, wave, volume);
        at += step;
    }
}

// The recipe of one sound-effect file by its folder and name.
Pcm synthEffect(const QString& path) {
    // sfx/weapon/vector/attack_00.mp3 gives folder weapon, owner vector and file attack_00. A path
    // of three parts, such as sfx/ui/click.mp3, has no owner.
    const QStringList parts = path.split(QLatin1Char('/'));
    const QString folder = parts.size() > 2 ? parts[1] : QString();
    const QString owner = parts.size() > 3 ? parts[2] : QString();
    const QString file = parts.last().section(QLatin1Char('.'), 0, 0);
    const int v = variantOf(file);
    // Raises the pitch by 6 percent per variant, so variant 2 plays at 1.12 times the base and
    // numbered files of one cue differ.
    const double wobble = 1 + 0.06 * v;
    Clip c(1.0, seedOf(path.toStdString()));
    if (folder == QLatin1String("footstep")) {
        Clip step(0.12, seedOf(path.toStdString()));
        step.noise(0, 0.08, 900 * wobble, 300, 0.6);
        step.tone(0, 0.06, 110 * wobble, 70, Wave::Sine, 0.5);
        return step.pcm();
    }
    if (folder == QLatin1String("weapon")) {
        Clip w(0.35, seedOf(path.toStdString()));
        // The prefix decides the recipe. Names with neither prefix, the attack files, get the
        // rising noise of the last branch.
        const bool impact = file.startsWith(QLatin1String("impact"));
        const bool crit = file.startsWith(QLatin1String("crit"));
        if (impact || crit) {
            w.noise(0, 0.12, 2000, 400, 0.7);
            w.tone(0, 0.18, 140 * wobble, 60, Wave::Sine, 0.8);
            if (crit) w.tone(0.02, 0.3, 1600, 1600, Wave::Sine, 0.5);
        } else {
            w.noise(0, 0.2, 500 * wobble, 5000, 0.6);
        }
        // The gear set adds a layer on top of the common sound. An owner without a layer, such as
        // pc_default, keeps the common sound alone.
        if (owner == QLatin1String("vector")) w.tone(0, 0.16, 1100 * wobble, 300, Wave::Square, 0.25);
        if (owner == QLatin1String("quantum")) w.tone(0, 0.2, 600 * wobble, 700, Wave::Sine, 0.35, 30, 80);
        if (owner == QLatin1String("chrome"))
            w.tone(0.01, 0.3, 1250 * wobble, 1250 * wobble, Wave::Triangle, 0.3);
        return w.pcm();
    }
    if (folder == QLatin1String("pc")) {
        const bool female = owner == QLatin1String("female");
        // Dividing by the factor for "male" puts that voice at 170 Hz. The owner can also be a
        // gear set, which starts from 170 Hz too and is shifted by its own factor.
        const double base = (female ? 330 : 170) * pitchOf(owner) / pitchOf(QStringLiteral("male"));
        Clip s(0.8, seedOf(path.toStdString()));
        if (file.startsWith(QLatin1String("hit"))) {
            s.tone(0, 0.22, base * wobble, base * 0.8, Wave::Saw, 0.6, 9, 12);
            s.noise(0, 0.06, 1500, 800, 0.3);
        } else if (file.startsWith(QLatin1String("death"))) {
            s.tone(0, 0.7, base * 1.2 * wobble, base * 0.4, Wave::Saw, 0.6, 5, 8);
        } else {
            // Reached by respawn, the one pc file that is neither a hit nor a death.
            arpeggio(s, {440, 554, 659, 880}, 0.08, Wave::Sine, 0.5);
        }
        return s.pcm();
    }
    if (folder == QLatin1String("mob")) {
        // The name's factor puts each mob between 142 and just under 196 Hz, and all its sounds
        // build on that pitch.
        const double base = 70 + 90 * pitchOf(owner);
        Clip s(0.6, seedOf(path.toStdString()));
        if (file.startsWith(QLatin1String("attack"))) {
            // Only the start of the glide depends on the variant: attack_01 begins 6 percent
            // higher than attack_00 and ends on the same pitch.
            s.tone(0, 0.32, base * wobble, base * 1.3, Wave::Saw, 0.6, 14, 10);
            s.noise(0, 0.25, 800, 2500, 0.3);
        } else if (file.startsWith(QLatin1String("hit"))) {
            s.tone(0, 0.12, base * 2.2, base * 1.6, Wave::Square, 0.5);
            s.noise(0, 0.08, 2500, 900, 0.4);
        } else {
            // Death sounds fall two octaves, from twice the base to half of it.
            s.tone(0, 0.55, base * 2, base * 0.5, Wave::Saw, 0.6);
            s.noise(0.05, 0.5, 1500, 200, 0.4);
        }
        return s.pcm();
    }
    if (folder == QLatin1String("ui")) {
        Clip s(0.3, seedOf(path.toStdString()));
        // The last branch serves close, whose glide is that of open played backwards, from 900
        // down to 400 Hz.
        if (file == QLatin1String("click"))
            s.tone(0, 0.035, 1800, 1700, Wave::Sine, 0.6);
        else if (file == QLatin1String("confirm"))
            arpeggio(s, {660, 990}, 0.07, Wave::Triangle, 0.5);
        else if (file == QLatin1String("cancel"))
            arpeggio(s, {660, 440}, 0.07, Wave::Triangle, 0.5);
        else if (file == QLatin1String("error"))
            s.tone(0, 0.22, 150, 140, Wave::Square, 0.5);
        else if (file == QLatin1String("open"))
            s.tone(0, 0.12, 400, 900, Wave::Sine, 0.5);
        else
            s.tone(0, 0.12, 900, 400, Wave::Sine, 0.5);
        return s.pcm();
    }
    if (folder == QLatin1String("reward")) {
        // Longer than the other effect clips because boss_death below needs 1.3 seconds.
        Clip s(1.4, seedOf(path.toStdString()));
        if (file == QLatin1String("level_up"))
            arpeggio(s, {523, 659, 784, 1046, 1318}, 0.1, Wave::Triangle, 0.5);
        else if (file == QLatin1String("crit_hit")) {
            s.noise(0, 0.12, 2500, 500, 0.6);
            s.tone(0, 0.35, 1500, 1500, Wave::Sine, 0.5);
            // One and a half times the tone above, so the two ring as a fifth.
            s.tone(0, 0.35, 2250, 2250, Wave::Sine, 0.3);
        } else if (file == QLatin1String("potion_drink")) {
            // Six short blips, each from a random pitch up to 900 Hz. They start every 0.06 s and
            // last 0.05 s, which leaves small gaps.
            for (int i = 0; i < 6; ++i)
                s.tone(i * 0.06, 0.05, s.rng().between(300, 700), 900, Wave::Sine, 0.4);
        } else if (file == QLatin1String("item_get")) {
            s.tone(0, 0.3, 1318, 1318, Wave::Sine, 0.5);
            s.tone(0.08, 0.35, 1760, 1760, Wave::Sine, 0.5);
        } else if (file == QLatin1String("boss_death")) {
            s.noise(0, 1.3, 1200, 100, 0.8);
            s.tone(0, 1.2, 70, 35, Wave::Sine, 0.9);
        } else {
            // shield_on has no branch of its own and gets this sound, as would any new reward
            // name.
            s.tone(0, 0.5, 440, 440, Wave::Triangle, 0.4, 12, 6);
            s.tone(0, 0.5, 660, 660, Wave::Triangle, 0.3, 12, 6);
        }
        return s.pcm();
    }
    // Skills.
    Clip s(1.0, seedOf(path.toStdString()));
    if (file == QLatin1String("scatter")) {
        // Each burst starts 0.09 s after the one before and lasts 0.1 s, so they just overlap.
        for (int i = 0; i < 5; ++i) s.noise(i * 0.09, 0.1, 4000, 800, 0.5);
    } else if (file == QLatin1String("flame")) {
        s.noise(0, 0.9, 900, 500, 0.8);
        s.tone(0, 0.9, 80, 60, Wave::Saw, 0.3, 7, 10);
    } else if (file == QLatin1String("overcurrent")) {
        s.tone(0, 0.7, 60, 60, Wave::Square, 0.4);
        s.noise(0, 0.7, 6000, 3000, 0.4);
    } else if (file == QLatin1String("shield")) {
        for (const double f : {523.0, 659.0, 784.0}) s.tone(0, 0.8, f, f, Wave::Sine, 0.35);
    } else if (file == QLatin1String("jammer")) {
        // A depth of 120 swings the pitch between 180 and 420 Hz, 12 times a second.
        s.tone(0, 0.7, 300, 300, Wave::Square, 0.4, 12, 120);
    } else if (file == QLatin1String("glitch")) {
        for (int i = 0; i < 10; ++i)
            s.tone(i * 0.06, 0.05, s.rng().between(200, 2000), s.rng().between(200, 2000), Wave::Square,
                   0.35);
    } else if (file == QLatin1String("plasma")) {
        s.tone(0, 0.55, 200, 1200, Wave::Saw, 0.5);
    } else if (file == QLatin1String("missile")) {
        s.noise(0, 0.45, 400, 3000, 0.5);
        // The blast starts at 0.45 s, exactly where the rising noise stops.
        s.noise(0.45, 0.5, 1500, 100, 0.8);
        s.tone(0.45, 0.5, 80, 40, Wave::Sine, 0.8);
    } else if (file == QLatin1String("orbital")) {
        s.tone(0, 0.8, 2000, 200, Wave::Sine, 0.6);
        s.noise(0.6, 0.4, 1000, 200, 0.5);
    } else {
        // Two tones 2.5 Hz apart drift in and out of step, which is heard as a slow beat. The
        // drone file gets this sound, as do names without a branch above.
        s.tone(0, 0.9, 110, 110, Wave::Saw, 0.4);
        s.tone(0, 0.9, 112.5, 112.5, Wave::Saw, 0.4);
    }
    return s.pcm();
}

// Every file the audio service loads at start, by the cue table's rules.
QStringList effectPaths() {
    QStringList paths;
    // Pads to two digits, the width that variantOf reads back: 7 becomes 07.
    const auto nn = [](int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); };
    for (int i = 0; i < 10; ++i) paths << QStringLiteral("sfx/footstep/walk_%1.mp3").arg(nn(i));
    for (int i = 0; i < 6; ++i)
        paths << QStringLiteral("sfx/weapon/pc_default/attack_%1.%2")
                     .arg(nn(i), QLatin1String(i < 3 ? "mp3" : "ogg"));
    for (int i = 0; i < 3; ++i) paths << QStringLiteral("sfx/weapon/pc_default/impact_%1.mp3").arg(nn(i));
    const QStringList sets = {QStringLiteral("vector"), QStringLiteral("quantum"), QStringLiteral("chrome")};
    for (const QString& set : sets) {
        for (int i = 0; i < 3; ++i) paths << QStringLiteral("sfx/weapon/%1/attack_%2.mp3").arg(set, nn(i));
        for (int i = 0; i < 3; ++i) paths << QStringLiteral("sfx/weapon/%1/impact_%2.mp3").arg(set, nn(i));
        paths << QStringLiteral("sfx/weapon/%1/crit_00.ogg").arg(set);
    }
    for (const char* gender : {"male", "female"}) {
        for (int i = 0; i < 3; ++i)
            paths << QStringLiteral("sfx/pc/%1/hit_%2.mp3").arg(QLatin1String(gender), nn(i));
        for (int i = 0; i < 2; ++i)
            paths << QStringLiteral("sfx/pc/%1/death_%2.mp3").arg(QLatin1String(gender), nn(i));
        paths << QStringLiteral("sfx/pc/%1/respawn.mp3").arg(QLatin1String(gender));
    }
    // These files lie in the pc folder with a gear set in place of the gender, which is why
    // synthEffect must accept both as owner.
    for (const QString& set : sets) {
        for (int i = 0; i < 2; ++i) paths << QStringLiteral("sfx/pc/%1/hit_%2.mp3").arg(set, nn(i));
    }
    for (const char* ui : {"click", "confirm", "cancel", "error", "open", "close"})
        paths << QStringLiteral("sfx/ui/%1.mp3").arg(QLatin1String(ui));
    // Reward names carry their extension because the folder mixes both formats, and encodeFor
    // chooses by it.
    for (const char* reward : {"level_up.mp3", "crit_hit.ogg", "potion_drink.mp3", "item_get.mp3",
                               "boss_death.mp3", "shield_on.mp3"}) {
        paths << QStringLiteral("sfx/reward/%1").arg(QLatin1String(reward));
    }
    for (const char* skill : {"scatter", "flame", "overcurrent", "shield", "jammer", "glitch", "plasma",
                              "missile", "orbital", "drone"}) {
        paths << QStringLiteral("sfx/skill/%1.ogg").arg(QLatin1String(skill));
    }
    for (const char* mob : {"crusher", "skitter", "scrap",  "bibot",  "pulse",    "recon",    "swarm",
                            "bastion", "stalker", "glitch", "daemon", "sentinel", "overlord", "morak",
                            "zorak",   "rook",    "riot",   "xbot",   "mira",     "inferno"}) {
        const QString folder = QLatin1String(mob);
        paths << QStringLiteral("sfx/mob/%1/attack_00.mp3").arg(folder);
        // recon has a single attack file; the other mobs have two.
        if (folder != QLatin1String("recon")) paths << QStringLiteral("sfx/mob/%1/attack_01.mp3").arg(folder);
        paths << QStringLiteral("sfx/mob/%1/hit_00.mp3").arg(folder)
              << QStringLiteral("sfx/mob/%1/death_00.mp3").arg(folder);
    }
    return paths;
}

// One piece of music. The name is used for both the file and the seeds, and minor applies to all
// four chords.
struct Track {
    const char* name;
    double bpm;
    std::array<double, 4> chordRoots;  // Hz, one chord per bar
    bool minor;
};

constexpr Track kTracks[] = {
    {"main_theme", 110, {220.0, 174.6, 261.6, 196.0}, false},
    {"gangbuk", 96, {196.0, 155.6, 233.1, 174.6}, true},
    {"gangseo", 120, {246.9, 196.0, 293.7, 220.0}, false},
    {"practice_banpo", 128, {261.6, 220.0, 174.6, 196.0}, false},
    {"character_list_screen", 88, {164.8, 130.8, 196.0, 146.8}, true},
    {"entrance_screen", 80, {146.8, 116.5, 174.6, 130.8}, true},
    {"edit_screen", 100, {185.0, 146.8, 220.0, 164.8}, false},
};

// Four bars of pad, bass, arpeggio and a soft kick, in stereo; the end meets the start for looping.
Pcm synthMusic(const Track& track) {
    // At 120 bpm a beat is 0.5 s, a bar 2 s and the whole track 8 s.
    const double beat = 60.0 / track.bpm;
    const double bar = beat * 4;
    const double length = bar * 4;
    // Pad and arpeggio get clips of their own, so that each is limited alone and can be mixed into
    // the two channels at different levels.
    Clip pad(length, seedOf(track.name));
    Clip arp(length, seedOf(track.name, 1));
    // Equal-tempered ratios: three semitones for the minor third and four for the major. The
    // 1.49831 used below is the fifth, seven semitones.
    const double third = track.minor ? 1.18921 : 1.25992;
    for (int b = 0; b < 4; ++b) {
        const double root = track.chordRoots[static_cast<std::size_t>(b)];
        const double at = b * bar;
        for (const double ratio : {1.0, third, 1.49831})
            pad.tone(at, bar, root * ratio, root * ratio, Wave::Triangle, 0.18);
        pad.tone(at, bar, root / 2, root / 2, Wave::Sine, 0.35);
        // Eight notes of half a beat fill the bar, running through root, third, fifth and octave
        // twice. They sound an octave above the pad.
        for (int s = 0; s < 8; ++s) {
            const double ratio =
                std::array<double, 4>{1.0, third, 1.49831, 2.0}[static_cast<std::size_t>(s % 4)];
            arp.tone(at + s * beat / 2, beat / 2, root * 2 * ratio, root * 2 * ratio, Wave::Square, 0.08);
        }
        // A short tone falling from 90 to 45 Hz on each beat makes the kick. It goes into the pad
        // clip and so counts towards that clip's peak.
        for (int k = 0; k < 4; ++k) pad.tone(at + k * beat, 0.25, 90, 45, Wave::Sine, 0.3);
    }
    // Despite the names these are not the channels: one holds the pad, the other the arpeggio, and
    // both channels get some of each. The clips have equal length, so one index serves both.
    const Pcm left = pad.pcm();
    const Pcm right = arp.pcm();
    Pcm out;
    out.channels = 2;
    out.samples.resize(left.samples.size() * 2);
    for (std::size_t i = 0; i < left.samples.size(); ++i) {
        // Samples alternate left and right. Each clip peaks at 0.89 at most, so the louder channel
        // stays within 0.89 * (0.75 + 0.35) = 0.979 and can't clip.
        out.samples[2 * i] = 0.75f * left.samples[i] + 0.35f * right.samples[i];
        out.samples[2 * i + 1] = 0.75f * left.samples[i] + 0.2f * right.samples[i];
    }
    return out;
}

// Any name that doesn't end in .ogg is encoded as MP3.
QByteArray encodeFor(const QString& key, const Pcm& pcm) {
    return key.endsWith(QLatin1String(".ogg"))
               ? encodeOgg(pcm, static_cast<std::uint32_t>(seedOf(key.toStdString())))
               : encodeMp3(pcm);
}

}  // namespace

// Only queues work. The jobs keep a reference to out, which must outlive them, but take their own
// copy of paths, a local that ends with this call.
void addAudioJobs(Jobs& jobs, Output& out) {
    // Split the effects in two halves so that two workers share them; music is one job per track.
    const QStringList paths = effectPaths();
    for (int half = 0; half < 2; ++half) {
        jobs.push_back([&out, paths, half] {
            // One job takes the even positions and the other the odd ones, so no file is made
            // twice.
            for (qsizetype i = half; i < paths.size(); i += 2) {
                const QString key = QStringLiteral("assets/audio/") + paths[i];
                // synthEffect gets the path without the assets/audio/ prefix, because it reads the
                // folder from the second part. With the prefix that part would be "audio" and each
                // file would fall through to the skill recipes.
                out.writeAsset(key, encodeFor(key, synthEffect(paths[i])));
            }
        });
    }
    for (const Track& track : kTracks) {
        // The reference to the row stays valid, as kTracks has static storage.
        jobs.push_back([&out, &track] {
            const QString key =
                QStringLiteral("assets/background_music/%1.ogg").arg(QLatin1String(track.name));
            out.writeAsset(key, encodeOgg(synthMusic(track), static_cast<std::uint32_t>(seedOf(track.name))));
        });
    }
}

}  // namespace assetgen

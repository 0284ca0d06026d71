/*
 * Renders drum sounds from a table of recipes, each mixing a swept sine, an optional second
 * partial and coloured noise under a decaying envelope. SynthesizeDrum looks up the recipe,
 * computes the samples directly at the requested rate and scales them to a common peak. The caller
 * may change the level before ToPcm16 or ToPcm8 turns the samples into bytes. The noise generator
 * is seeded from the drum's name and lives for one call, so no state passes from one drum to the
 * next.
 */
#include "drum_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "drum_samples.h"

namespace cadenzo::data {

namespace {

struct DrumRecipe {
    const char* name;
    double seconds;         // length of the sample
    double f_start, f_end;  // tone frequency sweeps from f_start to f_end (Hz); 0 no tone
    // Used as a divisor even when there is no tone, so it must not be 0; recipes of pure noise put
    // 1 here.
    double sweep;           // time constant of the sweep (s)
    double tone;            // tone amplitude
    double partial;         // ratio of a second partial, 0 none
    double noise;           // noise amplitude
    double bright;          // noise colour: 0 dark .. 1 bright
    // Also a divisor, so it must not be 0.
    double decay;           // time constant of the amplitude (s)
    double pulse_hz;        // rate of amplitude chopping, 0 none
};

// clang-format off
constexpr DrumRecipe kRecipes[] = {
  {"HIGHQ",    0.15, 2400, 900, 0.02, 1.0, 0, 0.1, 0.8, 0.04, 0},
  {"SLAP",     0.12, 0, 0, 1, 0, 0, 1.0, 0.7, 0.025, 0},
  {"SCRPUSH",  0.25, 300, 1200, 0.1, 0.4, 0, 0.8, 0.6, 0.12, 60},
  {"SCRPULL",  0.25, 1200, 300, 0.1, 0.4, 0, 0.8, 0.6, 0.12, 60},
  {"STICKS",   0.08, 2800, 2600, 0.1, 0.7, 1.6, 0.3, 0.9, 0.015, 0},
  {"SQRCLICK", 0.06, 1800, 1800, 1, 1.0, 3.0, 0.2, 0.9, 0.01, 0},
  {"METROCLK", 0.06, 1500, 1500, 1, 1.0, 2.0, 0.1, 0.9, 0.012, 0},
  {"METROBEL", 0.40, 2200, 2200, 1, 1.0, 2.76, 0, 0, 0.12, 0},
  {"KICK2",    0.45, 130, 42, 0.04, 1.0, 0, 0.05, 0.2, 0.16, 0},
  {"KICK1",    0.40, 160, 48, 0.03, 1.0, 0, 0.08, 0.3, 0.13, 0},
  {"SIDSTICK", 0.10, 1700, 1500, 0.05, 0.8, 1.5, 0.4, 0.7, 0.018, 0},
  {"SNARE1",   0.30, 240, 180, 0.03, 0.6, 1.5, 0.9, 0.6, 0.08, 0},
  {"CLAP",     0.30, 0, 0, 1, 0, 0, 1.0, 0.7, 0.09, 90},
  {"SNARE2",   0.25, 260, 200, 0.02, 0.5, 1.5, 1.0, 0.8, 0.06, 0},
  {"TOM",      0.50, 220, 110, 0.06, 1.0, 0, 0.1, 0.3, 0.16, 0},
  {"CLSDHIHT", 0.08, 0, 0, 1, 0, 0, 1.0, 1.0, 0.02, 0},
  {"PDLHIHT",  0.12, 0, 0, 1, 0, 0, 0.9, 1.0, 0.035, 0},
  {"OPENHIHT", 0.50, 0, 0, 1, 0, 0, 1.0, 1.0, 0.16, 0},
  {"CRASH1",   1.20, 0, 0, 1, 0, 0, 1.0, 0.9, 0.45, 0},
  {"RIDE1",    1.00, 3100, 3100, 1, 0.25, 1.41, 0.7, 0.95, 0.40, 0},
  {"CHINACYM", 1.00, 0, 0, 1, 0, 0, 1.0, 0.7, 0.35, 0},
  {"RIDEBELL", 0.80, 2600, 2600, 1, 0.8, 2.1, 0.2, 0.9, 0.30, 0},
  {"TAMBOURI", 0.30, 0, 0, 1, 0, 0, 1.0, 0.95, 0.08, 28},
  {"SPLSHCYM", 0.60, 0, 0, 1, 0, 0, 1.0, 0.95, 0.18, 0},
  {"COWBELL",  0.35, 560, 560, 1, 1.0, 1.48, 0, 0, 0.10, 0},
  {"CRASH2",   1.20, 0, 0, 1, 0, 0, 1.0, 0.8, 0.50, 0},
  {"VIBRASLP", 0.80, 0, 0, 1, 0, 0, 1.0, 0.8, 0.35, 32},
  {"RIDE2",    1.00, 2900, 2900, 1, 0.2, 1.35, 0.7, 0.9, 0.45, 0},
  {"HIBONGO",  0.20, 420, 380, 0.02, 1.0, 0, 0.1, 0.5, 0.06, 0},
  {"LOBONGO",  0.25, 300, 270, 0.02, 1.0, 0, 0.1, 0.5, 0.08, 0},
  {"MUTHICNG", 0.15, 350, 320, 0.02, 1.0, 0, 0.15, 0.5, 0.04, 0},
  {"OPNHICNG", 0.35, 330, 310, 0.02, 1.0, 0, 0.1, 0.5, 0.12, 0},
  {"LOWCONGA", 0.40, 220, 200, 0.02, 1.0, 0, 0.1, 0.5, 0.14, 0},
  {"TIMBALE",  0.35, 600, 520, 0.03, 1.0, 1.6, 0.2, 0.7, 0.10, 0},
  {"AGOGO",    0.40, 900, 900, 1, 1.0, 1.5, 0, 0, 0.12, 0},
  {"CABASA",   0.20, 0, 0, 1, 0, 0, 1.0, 1.0, 0.06, 0},
  {"MARACAS",  0.12, 0, 0, 1, 0, 0, 1.0, 1.0, 0.035, 0},
  {"WHISTLE",  0.35, 2100, 2000, 0.1, 1.0, 0, 0.05, 0.9, 1.0, 0},
  {"SHRTGUIR", 0.15, 0, 0, 1, 0, 0, 1.0, 0.8, 0.10, 40},
  {"LONGGUIR", 0.45, 0, 0, 1, 0, 0, 1.0, 0.8, 0.40, 40},
  {"CLAVES",   0.12, 2500, 2500, 1, 1.0, 0, 0, 0, 0.03, 0},
  {"WOODBLOC", 0.12, 1200, 1100, 0.02, 1.0, 2.3, 0.1, 0.8, 0.025, 0},
  {"MUTCUICA", 0.15, 700, 500, 0.05, 1.0, 0, 0.05, 0.5, 0.06, 0},
  {"OPNCUICA", 0.35, 500, 900, 0.1, 1.0, 0, 0.05, 0.5, 0.15, 0},
  {"MUTTRIA",  0.12, 2600, 2600, 1, 1.0, 1.5, 0, 0, 0.03, 0},
  {"OPNTRIA",  1.00, 2600, 2600, 1, 1.0, 1.5, 0, 0, 0.40, 0},
  {"SHAKER",   0.15, 0, 0, 1, 0, 0, 1.0, 1.0, 0.05, 0},
  {"JINGLBL",  0.40, 3000, 3000, 1, 0.5, 1.3, 0.6, 1.0, 0.12, 24},
  {"BELLTREE", 1.00, 1800, 3400, 0.4, 0.8, 1.25, 0, 0, 0.40, 0},
  {"CASTANET", 0.08, 1900, 1900, 1, 0.6, 1.8, 0.5, 0.8, 0.015, 0},
  {"MUTSURDO", 0.20, 90, 80, 0.03, 1.0, 0, 0.05, 0.2, 0.06, 0},
  {"OPNSURDO", 0.60, 90, 80, 0.03, 1.0, 0, 0.05, 0.2, 0.22, 0},
};
// clang-format on

constexpr double kPeak = 0.9;
constexpr double kAttackSeconds = 0.001;
constexpr double kFadeSeconds = 0.005;
// Share of the gap to the new noise value that the low-pass closes per sample. Being per sample,
// it makes the noise colour shift with the sample rate.
constexpr double kNoiseSmoothing = 0.15;

// The match is exact, including case. The result points into the constant table, so it stays valid
// and must not be freed; null means there is no such recipe.
const DrumRecipe* FindRecipe(const std::string& name)
{
    for (const DrumRecipe& recipe : kRecipes) {
        if (name == recipe.name)
            return &recipe;
    }
    return nullptr;
}

// A small linear congruential generator: the same noise on every host.
class Noise {
public:
    explicit Noise(const std::string& name)
    {
        // The cast to uint8_t gives the same seed whether char is signed or not, and the unsigned
        // arithmetic wraps by definition.
        for (char c : name)
            m_State = m_State * 31u + static_cast<uint8_t>(c);
    }
    double Next()
    {
        m_State = m_State * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest 8 are
        // dropped. The remaining 24 map 0 to -1, 0x800000 to 0 and 0xFFFFFF to just below 1.
        return static_cast<double>(m_State >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

private:
    uint32_t m_State = 2166136261u;
};

void Normalise(std::vector<double>& samples)
{
    double peak = 0;
    for (double s : samples)
        peak = std::max(peak, std::fabs(s));
    // A silent or empty buffer is left alone, which avoids dividing by zero.
    if (peak <= 0)
        return;
    for (double& s : samples)
        s *= kPeak / peak;
}

}  // namespace

std::vector<std::string> DrumFileNames()
{
    std::vector<std::string> names;
    for (int note = 0; note < 128; ++note) {
        const std::string name = DrumName(static_cast<uint8_t>(note));
        // Several notes can share a name. The linear search keeps the names in note order, which a
        // sorted set would lose.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

std::vector<double> SynthesizeDrum(const std::string& name, uint32_t rate)
{
    const DrumRecipe* recipe = FindRecipe(name);
    // An empty result is the failure signal; make_music_data reports it as a missing recipe.
    if (recipe == nullptr || rate == 0)
        return {};
    // A fraction is cut off: HIGHQ at 22050 Hz has 0.15 * 22050 = 3307.5, so 3307 samples.
    const std::size_t count = static_cast<std::size_t>(recipe->seconds * rate);
    std::vector<double> out(count);
    Noise noise(name);
    double phase = 0, smooth = 0;
    // Partials at or above this limit are left out, as they would come close to half the rate or
    // fold back as false tones. At 8000 Hz the limit is 3600 Hz, so METROBEL keeps its 2200 Hz
    // tone but loses the partial at 2200 * 2.76 = 6072 Hz.
    const double nyquist_guard = 0.45 * rate;
    for (std::size_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / rate;
        // Starts at f_start and closes in on f_end exponentially. KICK1 begins at 160 Hz and after
        // 0.03 s is at 48 + 112 / e, about 89 Hz.
        const double f =
            recipe->f_end + (recipe->f_start - recipe->f_end) * std::exp(-t / recipe->sweep);
        // The phase is summed step by step because the frequency changes; sin(2 * pi * f * t) with
        // a moving f would give the wrong pitch.
        phase += 2 * std::numbers::pi * f / rate;
        double tone = f > 0 && f < nyquist_guard ? std::sin(phase) : 0;
        if (recipe->partial > 0 && f * recipe->partial < nyquist_guard) {
            tone += 0.6 * std::sin(phase * recipe->partial);
        }
        const double white = noise.Next();
        // `smooth` follows the slow part of the noise and white - smooth is the fast rest. The
        // colour blends the two, doubling the slow part to make up for level lost in smoothing.
        smooth += kNoiseSmoothing * (white - smooth);
        const double coloured = recipe->bright * (white - smooth) + (1 - recipe->bright) * 2 * smooth;
        // The 1 ms ramp starts the sound from zero, so that it does not open with a click.
        double env = std::exp(-t / recipe->decay) * std::min(1.0, t / kAttackSeconds);
        if (recipe->pulse_hz > 0)
            env *= 0.5 + 0.5 * std::cos(2 * std::numbers::pi * recipe->pulse_hz * t);
        // `n` stays below `count`, so the unsigned difference is at least 1. The last 5 ms fade
        // out, because the exponential decay alone never reaches zero.
        const double left = static_cast<double>(count - n) / rate;
        if (left < kFadeSeconds)
            env *= left / kFadeSeconds;
        out[n] = env * (recipe->tone * tone + recipe->noise * coloured);
    }
    // Tone, partial and noise together can exceed 1, so the level is set only once the whole sound
    // is known.
    Normalise(out);
    return out;
}

std::vector<uint8_t> ToPcm16(const std::vector<double>& samples)
{
    std::vector<uint8_t> out;
    out.reserve(samples.size() * 2);
    for (double s : samples) {
        // Clamping comes first so that the rounded value fits int16_t. The scale is symmetric:
        // -1.0 gives -32767, stored as 01 80.
        const auto value = static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767));
        const auto bits = static_cast<uint16_t>(value);
        out.push_back(static_cast<uint8_t>(bits));
        out.push_back(static_cast<uint8_t>(bits >> 8));
    }
    return out;
}

std::vector<uint8_t> ToPcm8(const std::vector<double>& samples)
{
    std::vector<uint8_t> out;
    out.reserve(samples.size());
    for (double s : samples) {
        // Centred on 128, the results run from 1 to 255; a peak of 0.9 becomes 128 + 114 = 242.
        out.push_back(static_cast<uint8_t>(128 + std::lround(std::clamp(s, -1.0, 1.0) * 127)));
    }
    return out;
}

}  // namespace cadenzo::data

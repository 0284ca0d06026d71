// The pitch measurement that the sound tests rely on, on tones whose
// frequency is known exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "scratch_dir.h"
#include "tone_pitch.h"

namespace {

// At this rate tone_pitch searches lags up to 22050 / 20 = 1102 and needs three times that, 3306
// samples.
constexpr double rate = 22050;
constexpr double pi = 3.14159265358979323846;

// Samples `wave`, a function of time in seconds that returns sample units. Its values must fit 16
// bits, as the cast does not clip; the loudest case here peaks below 13000.
std::vector<int16_t> tone(double seconds, const std::function<double(double)>& wave)
{
    std::vector<int16_t> out;
    for (int i = 0; i < int(seconds * rate); ++i)
        out.push_back(int16_t(std::lround(wave(i / rate))));
    return out;
}

}  // namespace

TEST(TonePitch, MeasuresTheFundamentalOfSteadyTones)
{
    // Each case strains one step. The fundamental at 55.3 Hz is weaker than its overtones; the
    // one-sided square has a mean near 4000 that must be subtracted; 4801 Hz has a period of about
    // 4.59 samples, so whole lags would give 4410 or 5512.5 Hz.
    const struct {
        const char* what;
        double hertz;
        std::function<double(double)> wave;
    } cases[] = {
        {"sine", 440, [](double t) { return 12000 * std::sin(2 * pi * 440 * t); }},
        {"low tone with louder overtones", 55.3,
         [](double t) {
             return 3000 * std::sin(2 * pi * 55.3 * t) + 6000 * std::sin(2 * pi * 110.6 * t + 1) +
                    4000 * std::sin(2 * pi * 442.4 * t);
         }},
        {"one-sided square wave", 1234.5,
         [](double t) { return std::fmod(t * 1234.5, 1.0) < 0.5 ? 8000 : 0; }},
        {"high sine", 4801, [](double t) { return 9000 * std::sin(2 * pi * 4801 * t + 0.3); }},
        {"slightly sharp A", 440 * 1.0025,
         [](double t) { return 12000 * std::sin(2 * pi * 441.1 * t); }},
    };
    // The tolerance is 0.02 %, about 0.09 Hz at 441.1 Hz, so reading the sharp A as 440 fails.
    for (const auto& c : cases)
        EXPECT_NEAR(tone_pitch(tone(0.4, c.wave), rate), c.hertz, c.hertz * 2e-4) << c.what;
    // Silence has zero correlation at lag 0, which rough_period turns into period 0 and tone_pitch
    // into a literal 0, so exact comparison works.
    EXPECT_EQ(tone_pitch(tone(0.4, [](double) { return 0.0; }), rate), 0) << "silence";
    // 0.05 s is 1102 samples, fewer than the 3306 needed, so the result is 0 although the tone
    // itself is clear.
    EXPECT_EQ(tone_pitch(tone(0.05, [](double t) { return 9000 * std::sin(2 * pi * 440 * t); }), rate),
              0)
        << "too short";
}

TEST(TonePitch, ReadsTheSamplesOfA16BitWavFile)
{
    const fileio_test::scratch_dir scratch;
    const std::filesystem::path dir = scratch.path();
    // Returns the full path so that a call can be nested in the read; the temporary stream has
    // closed the file by then.
    const auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return (dir / name).string();
    };
    // A LIST chunk of odd size (and its pad byte) before the data.
    const std::vector<uint8_t> good = {
        'R', 'I', 'F', 'F', 54,  0,   0,   0,   'W',  'A',  'V',  'E',  'f',  'm',  't', ' ',
        16,  0,   0,   0,   1,   0,   2,   0,   0x22, 0x56, 0,    0,    0x88, 0x58, 1,   0,
        4,   0,   16,  0,   'L', 'I', 'S', 'T', 1,    0,    0,    0,    'x',  0,    'd', 'a',
        't', 'a', 8,   0,   0,   0,   1,   0,   0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F};
    wav_samples w;
    std::string error;
    ASSERT_TRUE(read_wav_samples(write("good.wav", good), w, error)) << error;
    EXPECT_EQ(w.rate, 22050u);
    EXPECT_EQ(w.channels, 2u);
    // The values cover the sign and both limits: 0xFF 0xFF is -1, 0x00 0x80 is -32768 and 0xFF
    // 0x7F is 32767.
    EXPECT_EQ(w.samples, (std::vector<int16_t>{1, -1, -32768, 32767}));
    EXPECT_EQ(tone_channel(w.samples, 2, 1), (std::vector<int16_t>{-1, 32767}));
    // Starts at frame 1 and asks for five frames, but only one is left, so the count is clipped.
    EXPECT_EQ(tone_channel(w.samples, 2, 0, 1, 5), (std::vector<int16_t>{-32768}));

    std::vector<uint8_t> eight_bit = good, cut = good;
    // Byte 34 is the bits-per-sample field: the format chunk's body starts at 20 and the field
    // lies 14 bytes in.
    eight_bit[34] = 8;
    cut[50] = 9;  // the data chunk claims a byte more than the file holds
    for (const auto& [name, bytes] :
         {std::pair{"8bit.wav", eight_bit}, std::pair{"cut.wav", cut},
          std::pair{"short.wav", std::vector<uint8_t>(good.begin(), good.begin() + 10)}})
        EXPECT_FALSE(read_wav_samples(write(name, bytes), w, error)) << name;
    EXPECT_FALSE(read_wav_samples((dir / "missing.wav").string(), w, error));
}

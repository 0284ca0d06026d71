// The machine's sound at the console's pitch: a console program plays an FM
// tone and then a PSG tone, and vantrix_headless writes what it heard.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "md_frame.h"
#include "psg.h"
#include "scratch_dir.h"
#include "tone_pitch.h"
#include "ym2612_clock.h"

namespace {

// What programs/tones.s plays: the FM tone until the 30th V-int, then the
// PSG tone.
constexpr unsigned fm_block = 4, fm_fnumber = 1083, psg_period = 284;
constexpr int fm_frames = 30, run_frames = 60;

TEST(machine_sound, FmAndPsgTonesSoundAtTheConsolesClocks)
{
    namespace fs = std::filesystem;
    const fileio_test::scratch_dir scratch;
    const fs::path dir = scratch.path();
    const std::string wav_path = (dir / "tones.wav").string();
    const std::string command = std::string(HEADLESS_PROGRAM) + " '" + MACHINE_PROGRAM_DIR +
                                "/machine_tones.bin' --frames " + std::to_string(run_frames) +
                                " --wav '" + wav_path + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    wav_samples wav;
    std::string error;
    ASSERT_TRUE(read_wav_samples(wav_path, wav, error)) << error;

    const struct {
        const char* what;
        int first_frame, frames;
        double hertz;
    } tones[] = {
        {"FM", 3, fm_frames - 6,
         fm_fnumber * std::ldexp(1.0, fm_block - 1) * ym2612_console_clock / (144.0 * 1048576.0)},
        {"PSG", fm_frames + 3, run_frames - fm_frames - 4, psg_console_clock / (32.0 * psg_period)},
    };
    for (const auto& t : tones) {
        const auto left = tone_channel(wav.samples, 2, 0, size_t(t.first_frame) * MD_SAMPLES_PER_FRAME,
                                       size_t(t.frames) * MD_SAMPLES_PER_FRAME);
        EXPECT_NEAR(tone_pitch(left, wav.rate), t.hertz, t.hertz * 0.002) << t.what;
    }
}

}  // namespace

// cadenzo_render: a MIDI file in, the whole preview out as a WAV file.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>

#include "bad_inputs.h"
#include "data_paths.h"
#include "interrupted_run.h"
#include "file_bytes.h"
#include "preview_player.h"
#include "midi_test_files.h"
#include "output_test_support.h"
#include "render_song.h"

namespace cadenzo::test {
namespace {

// Format 0, 96 ticks a quarter at the default 120 beats a minute: a note,
// a bass drum, a second note; one second in all.
const std::vector<uint8_t> kMidiFile = {'M',  'T',  'h', 'd', 0,    0,    0,  6, 0,    0,    0,    1,
                                        0,    96,   'M', 'T', 'r',  'k',  0,  0, 0,    0x18, 0x00, 0x90,
                                        60,   100,             // note on
                                        0x60, 0x80, 60,  0,    // note off after half a second
                                        0x00, 0x99, 36,  100,  // drum
                                        0x04, 0x90, 64,  100, 0x5C, 0x80, 64, 0, 0x00, 0xFF, 0x2F, 0x00};

// The four bytes from `at` on must lie inside the vector; the low byte comes first.
uint32_t Le32(const std::vector<uint8_t>& b, std::size_t at)
{
    // Each byte is widened to unsigned before its shift, since a byte of 0x80 or more shifted by
    // 24 does not fit a signed int. Bytes 10 02 00 00 give 0x210, 528.
    return b[at] | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

// The song lasts 192 ticks, 96 for each note; at 96 ticks a quarter and half a second a quarter
// that is the 1.0 second in the limits below.
TEST(RenderProgram, MidiFileBecomesAStereoWav)
{
    fileio_test::scratch_dir dir;
    fileio_test::write_bytes(dir / "tune.mid", kMidiFile);
    const RunResult run =
        RunTool({CADENZO_RENDER, dir / "tune.mid", dir / "tune.wav", "--polyphony", "2"}, dir);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const std::vector<uint8_t> wav = fileio_test::read_bytes(dir / "tune.wav");
    // The header reads below go up to byte 43, so a shorter file has to stop the test here.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(wav[22], 2);  // channels
    EXPECT_EQ(Le32(wav, 24), kPreviewRate);
    EXPECT_EQ(wav[34], 16);  // bits
    // Both length fields count what follows them: the samples after the 44-byte header here,
    // everything after the first 8 bytes in the next check.
    EXPECT_EQ(Le32(wav, 40), wav.size() - 44);
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
    // A frame takes 4 bytes, two channels of 16 bits.
    const double seconds = static_cast<double>(wav.size() - 44) / 4 / kPreviewRate;
    const double tail = static_cast<double>(kRenderTailFrames) / kPreviewRate;
    EXPECT_GE(seconds, 1.0 + tail - 0.1);
    EXPECT_LE(seconds, 1.0 + tail + 0.2);
    int peak = 0;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2) {
        // The cast to int16_t brings back the sign, so bytes FF FF are -1 and not 65535. Widening
        // to int before abs lets -32768 become 32768.
        peak = std::max(peak, std::abs(int{static_cast<int16_t>(wav[i] | wav[i + 1] << 8)}));
    }
    // Silent samples behind a correct header would pass all the checks above.
    EXPECT_GT(peak, 1000);
}

TEST(RenderProgram, BusySongAtFullVelocityNeverReachesFullScale)
{
    // Five FM channels of chords and the drums, all at full velocity and
    // volume, with the default library's instruments.
    fileio_test::scratch_dir dir;
    ASSERT_EQ(CsvToMidi(MakeRealStyleSong().csv, dir / "busy.csv", dir / "busy.mid"), 0);
    const RunResult run =
        RunTool({CADENZO_RENDER, dir / "busy.mid", dir / "busy.wav", "--polyphony", "2"}, dir);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const std::vector<uint8_t> wav = fileio_test::read_bytes(dir / "busy.wav");
    int peak = 0;
    std::size_t full_scale = 0;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2) {
        const int s = static_cast<int16_t>(wav[i] | wav[i + 1] << 8);
        peak = std::max(peak, std::abs(s));
        // The comparison adds 0 or 1. -32767 counts as full scale as well as -32768, so a mix
        // clipped evenly on both sides is caught too.
        full_scale += s >= 32767 || s <= -32767;
    }
    EXPECT_EQ(full_scale, 0u) << "peak " << peak;
    // 8000 is about a quarter of full scale; without this lower limit a render that is far too
    // quiet would pass.
    EXPECT_GT(peak, 8000) << "still loud";
}

// A GYM log: channel 1 as a plain sine, keyed on for 60 frames.
std::vector<uint8_t> GymFile()
{
    std::vector<uint8_t> file(428, 0);
    file[0] = 'G', file[1] = 'Y', file[2] = 'M', file[3] = 'X';
    // A register write is three bytes in the log: command 1, register, value. A single 0 byte lets
    // one frame pass instead.
    const auto write = [&](uint8_t reg, uint8_t value) { file.insert(file.end(), {1, reg, value}); };
    // Algorithm 7 sends all four operators straight to the output, so none modulates another.
    write(0xB0, 7);
    write(0xB4, 0xC0);
    // The operators' registers lie 4 apart. The level is an attenuation: 0 leaves the first
    // operator at its loudest and 127 all but mutes the other three, which leaves one sine.
    for (uint8_t op = 0; op < 16; op += 4) {
        write(static_cast<uint8_t>(0x30 + op), 1);
        write(static_cast<uint8_t>(0x40 + op), op == 0 ? 0 : 127);
        write(static_cast<uint8_t>(0x50 + op), 0x1F);
        write(static_cast<uint8_t>(0x80 + op), 0x0F);
    }
    // The high part goes first because the chip holds it back until the low part is written. 0x22
    // is 4 << 3 | 2, so the two give block 4 and frequency number 0x28B.
    write(0xA4, 0x22);
    write(0xA0, 0x8B);
    // The key goes on after voice and pitch are set; the upper four bits switch on all four
    // operators, the lower ones name the channel.
    write(0x28, 0xF0);
    file.insert(file.end(), 60, 0);  // frames
    write(0x28, 0x00);
    file.insert(file.end(), 30, 0);
    return file;
}

TEST(RenderProgram, GymLogIsRenderedToo)
{
    fileio_test::scratch_dir dir;
    fileio_test::write_bytes(dir / "log.gym", GymFile());
    const RunResult run = RunTool({CADENZO_RENDER, dir / "log.gym", dir / "log.wav"}, dir);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const std::vector<uint8_t> wav = fileio_test::read_bytes(dir / "log.wav");
    const double seconds = static_cast<double>(wav.size() - 44) / 4 / kPreviewRate;
    EXPECT_GE(seconds, 1.0);  // 60 frames of 16 ms and the tail
}

TEST(RenderProgram, DamagedFileOrBadArgumentsFail)
{
    fileio_test::scratch_dir dir;
    fileio_test::write_bytes(dir / "bad.mid", {'M', 'T', 'h', 'd', 0, 0});
    const RunResult damaged = RunTool({CADENZO_RENDER, dir / "bad.mid", dir / "bad.wav"}, dir);
    EXPECT_EQ(damaged.exit_status, 1);
    EXPECT_NE(damaged.output.find("bad.mid"), std::string::npos) << damaged.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.wav"));

    fileio_test::write_bytes(dir / "tune.mid", kMidiFile);
    const RunResult same = RunTool({CADENZO_RENDER, dir / "tune.mid", dir / "./tune.mid"}, dir);
    EXPECT_EQ(same.exit_status, 1);
    EXPECT_EQ(fileio_test::read_bytes(dir / "tune.mid"), kMidiFile)
        << "the music file is never overwritten";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {CADENZO_RENDER, dir / "tune.mid"},
             {CADENZO_RENDER, dir / "tune.mid", dir / "x.wav", "--polyphony", "0"},
             {CADENZO_RENDER, dir / "tune.mid", dir / "x.wav", "--polyphony", " 3"},
             {CADENZO_RENDER, dir / "tune.mid", dir / "x.wav", "--voices", "3"}}) {
        EXPECT_EQ(RunTool(args, dir).exit_status, 2) << args.size();
    }
}

TEST(RenderProgram, RefusesAnOutputThatNamesAFileItReads)
{
    // Started in a folder that holds its own library and a drum: both are
    // read, so neither may become the WAV, however the output spells them.
    fileio_test::scratch_dir dir;
    const std::vector<uint8_t> library = fileio_test::read_bytes(DataDir() + kDefaultLibraryName);
    const std::vector<uint8_t> drum = fileio_test::read_bytes(DataDir() + "DrumpWav/KICK1.wav");
    fileio_test::write_bytes(dir / "tune.mid", kMidiFile);
    fileio_test::write_bytes(dir / kDefaultLibraryName, library);
    std::filesystem::create_directory(dir / "DrumpWav");
    fileio_test::write_bytes(dir / "DrumpWav/KICK1.wav", drum);
    const std::vector<std::string> before = fileio_test::list_dir(dir.path());
    for (const char* output : {"default.gin", "./DrumpWav/../default.gin", "DrumpWav/KICK1.wav"}) {
        const auto run = fileio_test::run_program("env -C " + fileio_test::quoted(dir.path()) + " " +
                                                  CADENZO_RENDER + " tune.mid " + output);
        EXPECT_EQ(run.status, 1) << output << ": " << run.output;
        EXPECT_NE(run.output.find(std::string(output) + ": the output would replace the input"),
                  std::string::npos)
            << run.output;
    }
    EXPECT_EQ(fileio_test::read_bytes(dir / kDefaultLibraryName), library);
    EXPECT_EQ(fileio_test::read_bytes(dir / "DrumpWav/KICK1.wav"), drum);
    EXPECT_EQ(fileio_test::list_dir(dir.path()), before);
}

TEST(RenderProgram, RefusesInputsThatAreNoRegularFileOrTooLarge)
{
    fileio_test::scratch_dir dir;
    for (const char* suffix : {".mid", ".gym"}) {
        // The bad inputs get a directory of their own, so that `dir` must still be empty at the
        // end. The size passed on is one byte over the limit.
        fileio_test::scratch_dir inputs;
        for (const auto& bad : fileio_test::make_bad_inputs(inputs, kMaxMusicFileBytes + 1, suffix)) {
            const auto run = fileio_test::run_program(std::string(CADENZO_RENDER) + " " +
                                                      fileio_test::quoted(bad.path) + " " +
                                                      fileio_test::quoted(dir / "out.wav"));
            EXPECT_EQ(run.status, 1) << bad.kind << suffix << ": " << run.output;
            EXPECT_NE(run.output.find(bad.path), std::string::npos) << run.output;
        }
    }
    EXPECT_EQ(fileio_test::list_dir(dir.path()), std::vector<std::string>{});
}

// The delta 8C 9A 40 carries 7 bits a byte: 12 * 16384 + 26 * 128 + 64 = 200000 ticks. At half a
// second each that is 100000 seconds, or 27:46:40, hence the "27:" in the message.
TEST(RenderProgram, ASongLongerThanAWavFileHoldsIsRefusedBeforeWriting)
{
    // 36 bytes: one quarter a tick at half a second a quarter, a note held
    // for 200000 ticks: 27 hours, twice what a WAV file holds.
    const std::vector<uint8_t> endless = {
        'M', 'T', 'h', 'd', 0,    0,    0,  6,   0,    0,    0,    1,    0,  1, 'M',  'T',  'r',  'k',
        0,   0,   0,   14,  0x00, 0x90, 60, 100, 0x8C, 0x9A, 0x40, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    fileio_test::scratch_dir dir;
    fileio_test::write_bytes(dir / "long.mid", endless);
    const auto run = fileio_test::run_program(std::string(CADENZO_RENDER) + " " +
                                              fileio_test::quoted(dir / "long.mid") + " " +
                                              fileio_test::quoted(dir / "long.wav"));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("long.wav: the sound would be 27:"), std::string::npos) << run.output;
    EXPECT_EQ(fileio_test::list_dir(dir.path()), std::vector<std::string>{"long.mid"});
}

// Ended by a signal while it renders, it leaves no temporary file and ends
// as the signal ends a program.
TEST(RenderProgram, ASignalRemovesTheTemporaryAndEndsTheRun)
{
    // A note held for 10000 ticks of half a second: over an hour of sound.
    const std::vector<uint8_t> long_note = {
        'M', 'T', 'h', 'd', 0,    0,    0,  6,   0,    0,    0,    1,  0, 1,    'M',  'T',  'r', 'k',
        0,   0,   0,   13,  0x00, 0x90, 60, 100, 0xCE, 0x10, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    fileio_test::scratch_dir dir;
    fileio_test::write_bytes(dir / "long.mid", long_note);
    const pid_t child = fileio_test::start_program({CADENZO_RENDER, dir / "long.mid", dir / "long.wav"});
    const int status = fileio_test::interrupt_when_writing(child, dir.path(), SIGTERM);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_EQ(fileio_test::list_dir(dir.path()), std::vector<std::string>{"long.mid"});
}

}  // namespace
}  // namespace cadenzo::test

// The GYM reader and the gym_render program.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

#include "bad_inputs.h"
#include "interrupted_run.h"
#include "gym_log.h"
#include "gym_render.h"

namespace {

namespace fs = std::filesystem;

// Puts a zero-filled GYMX header before the commands, so the packed size reads as 0 and the log as
// uncompressed unless `packed` is set.
std::vector<uint8_t> with_header(std::vector<uint8_t> commands, uint8_t packed = 0)
{
    std::vector<uint8_t> bytes(gym_header_size + commands.size(), 0);
    bytes[0] = 'G', bytes[1] = 'Y', bytes[2] = 'M', bytes[3] = 'X';
    // This is the second byte of the little-endian size, so `packed` = 1 means 256 and a parser
    // that looked at the low byte alone would miss it.
    bytes[gym_packed_size_offset + 1] = packed;
    for (size_t i = 0; i < commands.size(); ++i)
        bytes[gym_header_size + i] = commands[i];
    return bytes;
}

// A short song: a PSG tone and an FM note on channel 1, `frames` frames.
std::vector<uint8_t> song(size_t frames)
{
    // The FM registers at offset 0x0C belong to the operator that key-on value 0x80 starts, so the
    // two must change together. The last write sends a command 0x02 through the renderer.
    std::vector<uint8_t> c = {
        0x03, 0x8E, 0x03, 0x0F, 0x03, 0x92,  // PSG tone 0, period 0xFE, loud
        0x01, 0xB0, 0x07, 0x01, 0x3C, 0x01, 0x01, 0x4C, 0x00, 0x01, 0x5C, 0x1F, 0x01, 0x8C,
        0x0F, 0x01, 0xA4, 0x22, 0x01, 0xA0, 0x69, 0x01, 0x28, 0x80, 0x02, 0xB4, 0xC0,  // a part-1 write
    };
    // Each 0x00 ends a frame with no writes in between, so the registers hold their values for the
    // whole length.
    c.insert(c.end(), frames, 0x00);
    return c;
}

// A file that cannot be opened reads as empty, so a missing output shows up as a wrong size or
// content in the caller's check.
std::vector<uint8_t> read_all(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void write_all(const fs::path& p, const std::vector<uint8_t>& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the caller renders or reads it.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Reads four bytes from `at` without a bounds check; the caller makes sure of the size first.
uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

// Each test gets its own fixture and so its own directory. `scratch` must stay declared before
// `dir`, which is initialised from it.
class GymRender : public ::testing::Test {
protected:
    fileio_test::scratch_dir scratch;
    fs::path dir = scratch.path();
};

}  // namespace

TEST(GymParse, AcceptsLogsWithAndWithoutHeader)
{
    // `commands` counts frame ends as well as writes: the second row has three writes and two
    // frame ends, hence 5 and 2.
    struct row {
        std::vector<uint8_t> bytes;
        size_t commands, frames;
    };
    const row rows[] = {
        {{}, 0, 0},
        {{0x00, 0x01, 0x28, 0xF0, 0x02, 0x30, 0x01, 0x03, 0x9F, 0x00}, 5, 2},
        {with_header({0x00, 0x00, 0x03, 0x80}), 3, 2},
        {{0x03, 0x00, 0x00}, 2, 1},  // the PSG's data byte is no frame end
    };
    for (const row& r : rows) {
        gym_log log;
        std::string error;
        ASSERT_TRUE(gym_parse(r.bytes, log, error)) << error;
        EXPECT_EQ(log.commands.size(), r.commands);
        EXPECT_EQ(log.frames, r.frames);
    }
    gym_log log;
    std::string error;
    // Checks how operands are assigned: two-operand commands fill `reg` then `value`, while the
    // PSG's single byte lands in `value`.
    ASSERT_TRUE(gym_parse({0x01, 0x28, 0xF0, 0x02, 0x30, 0x7F, 0x03, 0x9F}, log, error));
    EXPECT_EQ(log.commands[1].kind, gym_fm_part1);
    EXPECT_EQ(log.commands[1].reg, 0x30);
    EXPECT_EQ(log.commands[1].value, 0x7F);
    EXPECT_EQ(log.commands[2].value, 0x9F);
}

// The offset is that of the command byte, not of the missing operand, and it counts from the start
// of the file: the first command after a header is at 428.
TEST(GymParse, RejectsDamagedLogsWithTheirOffset)
{
    struct row {
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const row rows[] = {
        {{0x00, 0x01, 0x28}, "offset 1: cut short: command 0x01"},
        {{0x03}, "offset 0: cut short: command 0x03"},
        {{0x00, 0x00, 0x07}, "offset 2: unknown command 0x07"},
        {{'G', 'Y', 'M'}, "offset 0: unknown command 0x47"},  // too short to be a header
        {{'G', 'Y', 'M', 'X', 0, 0}, "GYMX header cut short: 6 of 428 bytes"},
        {with_header({0x00}, 1), "packed (compressed) GYM files are not supported"},
        {with_header({0x02, 0x30}), "offset 428: cut short: command 0x02"},
    };
    for (const row& r : rows) {
        gym_log log;
        std::string error;
        EXPECT_FALSE(gym_parse(r.bytes, log, error));
        EXPECT_EQ(error, r.message);
    }
}

TEST_F(GymRender, WritesOneWavFrameOf368SamplesPerGymFrame)
{
    write_all(dir / "song.gym", with_header(song(60)));
    std::string error;
    ASSERT_TRUE(gym_render_file((dir / "song.gym").string(), (dir / "song.wav").string(), error))
        << error;
    auto wav = read_all(dir / "song.wav");
    // 60 GYM frames of 368 stereo samples at 4 bytes each make 88320 bytes, plus the 44-byte
    // header. The size is asserted because the reads below index into the header.
    ASSERT_EQ(wav.size(), 44u + 60 * 368 * 4);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(wav, 20), 0x00020001u);  // PCM, 2 channels
    EXPECT_EQ(le32(wav, 24), 22050u);
    EXPECT_EQ(le32(wav, 28), 22050u * 4);
    EXPECT_EQ(le32(wav, 32), 0x00100004u);  // 4-byte frames of 16 bits
    EXPECT_EQ(le32(wav, 40), 60u * 368 * 4);
    int loud = 0;
    // Scans both channels after the header for the largest magnitude. The int16_t cast restores
    // the sign, and widening to int lets -32768 be negated.
    for (size_t i = 44; i + 1 < wav.size(); i += 2)
        loud = std::max(loud, std::abs(int(int16_t(wav[i] | wav[i + 1] << 8))));
    EXPECT_GT(loud, 10000);
    // Nothing else may remain in the directory, so a temporary file left behind by the renderer
    // fails here.
    EXPECT_EQ(fileio_test::list_dir(dir.string()), (std::vector<std::string>{"song.gym", "song.wav"}));

    // The log itself is never overwritten.
    const auto log = read_all(dir / "song.gym");
    // The added "." makes the two paths differ as text though they name one file, so comparing
    // strings would not be enough to refuse this.
    EXPECT_FALSE(gym_render_file((dir / "song.gym").string(), (dir / "." / "song.gym").string(), error));
    EXPECT_EQ(read_all(dir / "song.gym"), log);
}

TEST_F(GymRender, ProgramRejectsDamagedFilesAndKeepsTheOldOutput)
{
    const std::string program = GYM_RENDER_PATH;
    write_all(dir / "bad.gym", {0x00, 0x01, 0x28});
    write_all(dir / "keep.wav", {1, 2, 3});
    // Runs the program through the shell with its error output sent to err.txt, which each run
    // overwrites. Returns the exit status, or -1 when the program did not exit normally, so a
    // crash cannot pass for status 1.
    auto run = [&](const std::string& args) {
        std::string cmd = program + " " + args + " 2>" + (dir / "err.txt").string();
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run((dir / "bad.gym").string() + " " + (dir / "keep.wav").string()), 1);
    // Read before the next run replaces err.txt.
    auto err = read_all(dir / "err.txt");
    EXPECT_NE(std::string(err.begin(), err.end()).find("offset 1: cut short"), std::string::npos);
    EXPECT_EQ(read_all(dir / "keep.wav"), (std::vector<uint8_t>{1, 2, 3}));

    EXPECT_EQ(run((dir / "missing.gym").string() + " " + (dir / "x.wav").string()), 1);
    // With the output path left out, the program stops at its argument count check, before it
    // opens the log.
    EXPECT_EQ(run((dir / "bad.gym").string()), 1);

    // A good log without a header does replace the old three bytes: 44 + 3 * 368 * 4 is 4460.
    write_all(dir / "good.gym", song(3));
    EXPECT_EQ(run((dir / "good.gym").string() + " " + (dir / "keep.wav").string()), 0);
    EXPECT_EQ(read_all(dir / "keep.wav").size(), 44u + 3 * 368 * 4);
}

TEST(GymRenderProgram, RefusesLogsThatAreNoRegularFileOrTooLarge)
{
    fileio_test::scratch_dir dir;
    // The size passed is 67108865, one byte over the limit, so an off-by-one in the size check
    // would show.
    for (const auto& bad : fileio_test::make_bad_inputs(dir, gym_max_file_bytes + 1)) {
        const auto run =
            fileio_test::run_program(std::string(GYM_RENDER_PATH) + " " + fileio_test::quoted(bad.path) +
                                     " " + fileio_test::quoted(dir / "out.wav"));
        EXPECT_EQ(run.status, 1) << bad.kind << ": " << run.output;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the program name and the path.
        EXPECT_EQ(run.output.rfind("gym_render: " + bad.path + ": ", 0), 0u) << run.output;
    }
    // Checked once after the loop, since no refused input may have created the output.
    EXPECT_FALSE(fs::exists(dir / "out.wav"));
}

// Ended by a signal while it renders, it leaves no temporary file and ends
// as the signal ends a program.
TEST_F(GymRender, ASignalRemovesTheTemporaryAndEndsTheRun)
{
    write_all(dir / "long.gym", song(1000000));  // some hours of sound
    const pid_t child = fileio_test::start_program(
        {GYM_RENDER_PATH, (dir / "long.gym").string(), (dir / "long.wav").string()});
    const int status = fileio_test::interrupt_when_writing(child, scratch.path(), SIGINT);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
    EXPECT_EQ(fileio_test::list_dir(scratch.path()), std::vector<std::string>{"long.gym"});
}

#include <gtest/gtest.h>

#include <filesystem>

#include "build_music_exception.h"
#include "drum_samples.h"
#include "format_text.h"
#include "music_texts.h"
#include "data_files.h"
#include "test_support.h"

namespace cadenzo {
namespace {

// WAV files made by sox when the tests are built.
std::string Fixture(const char* name) { return std::string(MUSIC_WAV_DIR) + "/" + name + ".wav"; }

// Writes the low byte first, the byte order of WAV header fields: 0xFFFFFFF0 is stored as F0 FF FF
// FF. The four bytes from `at` on must lie within the vector.
void Put32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Keeps the texts in order, so a test can check both the wording and that exactly one message was
// shown.
class MessageLog final : public IMessageBox {
public:
    void Show(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// An empty result means that nothing was thrown. Exceptions of other types are not caught and fail
// the test that called.
std::string ExportFailure(const std::string& path)
{
    try {
        LoadExportDrum(path);
    } catch (const CBuildMusicException& e) {
        return e.Text();
    }
    return "";
}

TEST(DrumNames, EveryNoteHasAFileName)
{
    // Pins both ends of the range: notes below 27 take the name of 27, and notes above 87 take the
    // name of 87. Different notes may share a file, as 41 and 50 do.
    const struct {
        uint8_t note;
        const char* name;
    } cases[] = {{0, "HIGHQ"}, {26, "HIGHQ"}, {27, "HIGHQ"},    {35, "KICK2"},    {36, "KICK1"},
                 {41, "TOM"},  {50, "TOM"},   {87, "OPNSURDO"}, {88, "OPNSURDO"}, {127, "OPNSURDO"}};
    for (const auto& c : cases)
        EXPECT_STREQ(DrumName(c.note), c.name) << int{c.note};
    const DataPaths paths{"/start/", ""};
    EXPECT_EQ(PreviewDrumPath(paths, 36), "/start/DrumpWav/KICK1.wav");
    EXPECT_EQ(ExportDrumPath(paths, 36), "/start/8KDrump/8_KICK1.wav");
}

TEST(PreviewDrum, LoadsAMonoFile)
{
    MessageLog log;
    const std::optional<PreviewDrumSample> sample = LoadPreviewDrum(Fixture("mono16"), log);
    ASSERT_TRUE(sample);
    EXPECT_TRUE(log.texts.empty());
    EXPECT_EQ(sample->name, "mono16");
    EXPECT_EQ(sample->sample_rate, 22050u);
    // 0.05 s at 22050 Hz is 1102.5 samples, which the file holds as 1103.
    EXPECT_EQ(sample->sample_count, 1103u);  // 0.05 s
    const std::vector<uint8_t> file = fileio_test::read_bytes(Fixture("mono16"));
    EXPECT_EQ(sample->data, std::vector<uint8_t>(file.begin() + kWavHeaderBytes, file.end()));
}

TEST(PreviewDrum, RefusesUnusableFilesWithTheirMessage)
{
    fileio_test::scratch_dir dir;
    std::vector<uint8_t> good = fileio_test::read_bytes(Fixture("mono16"));
    std::vector<uint8_t> not_riff = good;
    not_riff[0] = 'X';
    // One byte less than a full header, the longest file that must still be refused as too short.
    std::vector<uint8_t> short_header(good.begin(), good.begin() + kWavHeaderBytes - 1);
    std::vector<uint8_t> no_rate = good;
    Put32(no_rate, kWavRateOffset, 0);
    fileio_test::write_bytes(dir / "not_riff.wav", not_riff);
    fileio_test::write_bytes(dir / "short.wav", short_header);
    fileio_test::write_bytes(dir / "no_rate.wav", no_rate);
    // A missing file, a wrong signature and a short header all give the same message here, whereas
    // the export loader tells a missing file from a damaged one.
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {dir / "missing.wav", texts::kNotRiff},      {dir / "not_riff.wav", texts::kNotRiff},
        {dir / "short.wav", texts::kNotRiff},        {Fixture("stereo16"), texts::kNotMono},
        {dir / "no_rate.wav", texts::kNoSampleRate},
    };
    for (const auto& c : cases) {
        MessageLog log;
        EXPECT_FALSE(LoadPreviewDrum(c.path, log)) << c.path;
        EXPECT_EQ(log.texts, std::vector<std::string>{c.message}) << c.path;
    }
}

TEST(PreviewDrum, CountsOnlyTheBytesTheFileHolds)
{
    fileio_test::scratch_dir dir;
    std::vector<uint8_t> bytes = fileio_test::read_bytes(Fixture("mono16"));
    const std::size_t held = bytes.size() - kWavHeaderBytes;
    // Tries the largest size the field can hold and a size just one 16-bit sample too large. Both
    // must be cut to the bytes held, and the sample count is half of that number.
    for (uint32_t announced : {uint32_t{0xFFFFFFFF}, uint32_t(held + 2)}) {
        Put32(bytes, kWavDataSizeOffset, announced);
        fileio_test::write_bytes(dir / "big.wav", bytes);
        MessageLog log;
        const std::optional<PreviewDrumSample> sample = LoadPreviewDrum(dir / "big.wav", log);
        ASSERT_TRUE(sample);
        EXPECT_EQ(sample->data.size(), held) << announced;
        EXPECT_EQ(sample->sample_count, held / 2) << announced;
    }
}

TEST(PreviewDrum, SampleDataAreLimited)
{
    // Files of silence behind a header that announces all they hold.
    fileio_test::scratch_dir dir;
    const std::vector<uint8_t> good = fileio_test::read_bytes(Fixture("mono16"));
    const std::vector<uint8_t> header(good.begin(), good.begin() + kWavHeaderBytes);
    const struct {
        uint32_t data_bytes;
        bool loads;
    } cases[] = {{kMaxPreviewDrumBytes, true}, {kMaxPreviewDrumBytes + 2, false}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = header;
        Put32(bytes, kWavDataSizeOffset, c.data_bytes);
        const std::string path = dir / "long.wav";
        fileio_test::write_bytes(path, bytes);
        std::filesystem::resize_file(path, kWavHeaderBytes + uint64_t{c.data_bytes});
        MessageLog log;
        const std::optional<PreviewDrumSample> sample = LoadPreviewDrum(path, log);
        EXPECT_EQ(sample.has_value(), c.loads) << c.data_bytes;
        if (c.loads) {
            EXPECT_EQ(sample->sample_count, c.data_bytes / 2);
            EXPECT_TRUE(log.texts.empty());
        } else {
            EXPECT_EQ(log.texts, std::vector<std::string>{texts::kDrumTooLarge});
        }
    }
}

TEST(ExportDrum, LoadsAnEightKilohertzByteSampleWithItsSilenceTail)
{
    const ExportDrumSample sample = LoadExportDrum(Fixture("mono8k8"));
    const std::vector<uint8_t> file = fileio_test::read_bytes(Fixture("mono8k8"));
    ASSERT_EQ(sample.sample_count, 400u);
    std::vector<uint8_t> expected(file.begin() + kWavHeaderBytes, file.end());
    // The silence is appended to the data but not counted: sample_count stays at 400 while the
    // vector is kExportSilenceBytes longer.
    expected.resize(expected.size() + kExportSilenceBytes, kExportSilence);
    EXPECT_EQ(sample.samples, expected);
}

TEST(ExportDrum, RefusalsRunInOrderAndNameTheFile)
{
    fileio_test::scratch_dir dir;
    // Starts from a stereo file, so the spoilt copy has two reasons to be refused. The message
    // then shows which check runs first.
    std::vector<uint8_t> not_riff = fileio_test::read_bytes(Fixture("stereo8k8"));
    not_riff[1] = 'X';
    fileio_test::write_bytes(dir / "not_riff.wav", not_riff);
    fileio_test::write_bytes(dir / "tiny.wav", {'R', 'I', 'F', 'F'});
    const struct {
        std::string path;
        const char* pattern;
    } cases[] = {
        {dir / "missing.wav", texts::kDrumMissing},
        {dir / "not_riff.wav", texts::kDrumDamaged},  // before the channel check
        {dir / "tiny.wav", texts::kDrumDamaged},
        {Fixture("stereo8k8"), texts::kDrumNotMono},
        {Fixture("mono8k16"), texts::kDrumNot8Bits},
        {Fixture("mono11k8"), texts::kDrumNot8K},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportFailure(c.path), FormatText(c.pattern, c.path));
}

TEST(ExportDrum, CountsAreClampedToTheFileAndToSixteenBits)
{
    // 70000 samples do not fit the 16-bit count: the sample is cut at 65535
    // rather than wrapped to 4464.
    const ExportDrumSample long_sample = LoadExportDrum(Fixture("long8k8"));
    EXPECT_EQ(long_sample.sample_count, kMaxExportSamples);
    // The data is cut together with the count, and the silence still follows in full after the
    // cut.
    EXPECT_EQ(long_sample.samples.size(), kMaxExportSamples + kExportSilenceBytes);

    fileio_test::scratch_dir dir;
    std::vector<uint8_t> bytes = fileio_test::read_bytes(Fixture("mono8k8"));
    // Announces almost 4 GB for 400 bytes of data. Applying only the 16-bit limit would give
    // 65535, so a count of 400 shows that the file's real length limits it too.
    Put32(bytes, kWavDataSizeOffset, 0xFFFFFFF0);
    fileio_test::write_bytes(dir / "lying.wav", bytes);
    const ExportDrumSample lying = LoadExportDrum(dir / "lying.wav");
    EXPECT_EQ(lying.sample_count, 400u);
    EXPECT_EQ(lying.samples.size(), 400u + kExportSilenceBytes);
}

}  // namespace
}  // namespace cadenzo

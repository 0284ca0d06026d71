// The data files that the build makes load through the converter's own
// loaders, and the generator makes them the same every time.
#include <gtest/gtest.h>

#include "drum_samples.h"
#include "instrument_library.h"
#include "data_files.h"
#include "drum_synth.h"
#include "gm_instruments.h"
#include "test_support.h"

namespace cadenzo {
namespace {

// The directory needs its trailing slash because file names are appended to start_dir directly.
const DataPaths kBuilt{std::string(MUSIC_DATA_DIR) + "/", ""};

// Turns a message from a loader into a test failure that carries its text.
class FailOnMessage final : public IMessageBox {
public:
    void Show(const std::string& text) override { ADD_FAILURE() << text; }
};

TEST(GeneratedData, DefaultLibraryLoadsAndEveryProgramSounds)
{
    InstrumentLibrary library{};
    ASSERT_EQ(ReadInstrumentLibrary(FindDataFile(kBuilt, kDefaultLibraryName), library), kLibraryLoaded);
    // Compares the file on disk with a library designed afresh in this process, so a stale or
    // damaged file fails.
    EXPECT_EQ(library, data::DesignDefaultLibrary());
    for (int p = 0; p < kLibraryPrograms; ++p) {
        const FmVoice voice = GetVoice(library[static_cast<std::size_t>(p)]);
        EXPECT_EQ(voice.left + voice.right, 2) << p;
        // A total level is an attenuation, so the smallest value among the carriers is the
        // loudest. Modulators are left out because they shape the tone and are not heard directly.
        int loudest = 127;
        for (int k = 0; k < kOperators; ++k) {
            const FmOperator& op = voice.op[static_cast<std::size_t>(k)];
            EXPECT_GT(op.ar, 0) << p << " operator " << k << " never starts";
            if (IsCarrier(voice.alg, k))
                loudest = std::min<int>(loudest, op.tl);
        }
        EXPECT_LE(loudest, 40) << p << " is nearly silent";
    }
}

TEST(GeneratedData, EveryNotesDrumLoadsInBothSets)
{
    FailOnMessage no_messages;
    for (int note = 0; note < 128; ++note) {
        const uint8_t n = static_cast<uint8_t>(note);
        const std::optional<PreviewDrumSample> preview =
            LoadPreviewDrum(PreviewDrumPath(kBuilt, n), no_messages);
        // ASSERT, because the lines below dereference the optional.
        ASSERT_TRUE(preview) << note;
        EXPECT_EQ(preview->name, DrumName(n));
        EXPECT_EQ(preview->sample_rate, 22050u);
        EXPECT_GT(preview->sample_count, 100u) << note;
        const ExportDrumSample exported = LoadExportDrum(ExportDrumPath(kBuilt, n));
        EXPECT_GT(exported.sample_count, 100u) << note;
    }
}

TEST(GeneratedData, DrumsAreDeterministicAndStayWithinRange)
{
    for (const std::string& name : data::DrumFileNames()) {
        const std::vector<double> a = data::SynthesizeDrum(name, 8000);
        // Exact equality of doubles is intended: the same computation must give the same bits. The
        // peak limit below allows 1e-9 for rounding.
        ASSERT_EQ(a, data::SynthesizeDrum(name, 8000)) << name;
        double peak = 0;
        for (double s : a)
            peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.5) << name;
        EXPECT_LE(peak, 0.9 + 1e-9) << name;
    }
    // One file stands for the build's output, compared byte for byte with a WAV file made here
    // from the same drum at 8000 Hz.
    const std::vector<uint8_t> file = fileio_test::read_bytes(kBuilt.start_dir + "8KDrump/8_SNARE1.wav");
    EXPECT_EQ(file, data::MakeWavFile(1, 8000, 8, data::ToPcm8(data::SynthesizeDrum("SNARE1", 8000))));
}

}  // namespace
}  // namespace cadenzo

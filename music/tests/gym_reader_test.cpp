// Reading GYM files, replaying them into note events with snapshots, and
// merging snapshots across files.
#include <gtest/gtest.h>

#include "build_music_exception.h"
#include "gym_document.h"
#include "gym_merge.h"
#include "gym_test_builder.h"
#include "midi_test_files.h"

namespace cadenzo {
namespace {

using test::GymBuilder;

constexpr uint8_t kAlg4 = 4;  // carriers: operators 2 and 3 in register order

// A key-off has kGymKeyOff in place of a snapshot number and level 0, but still carries the
// channel's pitch. The defaults describe a channel whose pitch was never written: only the pan
// bits are set.
GymNoteEvent KeyOffAt(uint32_t frame, uint8_t channel, uint8_t frequency = kGymPanBits,
                      uint8_t f_low = 0)
{
    return GymNoteEvent{frame, kGymKeyOff, frequency, f_low, channel, 0};
}

class GymReader : public ::testing::Test {
protected:
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = dir / name;
        fileio_test::write_bytes(path, bytes);
        return path;
    }
    // Adds and preprocesses one file; its note events.
    std::vector<GymNoteEvent> Decode(const std::vector<uint8_t>& bytes)
    {
        // The name is fixed, so a test can call Decode once; a second call would find the path
        // already listed. Further files need Put and, for a clean start, a document of their own.
        const std::string path = Put("one.gym", bytes);
        EXPECT_EQ(gym.AddGymFile(path), kGymStatusOk);
        gym.PreprocessGymFiles();
        // CopyNoteEvents returns the events of the selected file, so the selection has to come
        // first.
        gym.SelectFile(gym.FindFile(path));
        return gym.CopyNoteEvents();
    }

    fileio_test::scratch_dir dir;
    CGYMDocument gym;
};

TEST_F(GymReader, RefusedFiles)
{
    const GymBuilder note = GymBuilder().Key(0, 0xF).Frame();
    const std::vector<uint8_t> headed = note.WithHeader();
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        uint16_t status;
        const char* text;  // %s: the path
    } rows[] = {
        {"packed.gym", note.WithHeader(1234), kGymStatusPacked,
         "%s为压缩格式的GYM文件，当前版本无法识别该格式！"},
        {"short_header.gym", std::vector<uint8_t>(headed.begin(), headed.begin() + 427),
         kGymStatusCannotOpen, "GYM文件：%s 太短，没有完整的文件头，无法装入！"},
        {"signature_only.gym", std::vector<uint8_t>(headed.begin(), headed.begin() + 4),
         kGymStatusCannotOpen, "GYM文件：%s 太短，没有完整的文件头，无法装入！"},
    };
    for (const auto& row : rows) {
        const std::string path = Put(row.name, row.bytes);
        std::string text;
        try {
            gym.AddGymFile(path);
        } catch (const CBuildMusicException& e) {
            text = e.Text();
        }
        std::string expected = row.text;
        expected.replace(expected.find("%s"), 2, path);
        EXPECT_EQ(text, expected) << row.name;
        EXPECT_EQ(gym.GetStatus(), row.status) << row.name;
    }
    EXPECT_EQ(gym.GetFileCount(), 0u);

    const std::string missing = dir / "missing.gym";
    try {
        gym.AddGymFile(missing);
        FAIL() << "no exception";
    } catch (const CBuildMusicException& e) {
        EXPECT_EQ(e.Text(), "指定的GYM : " + missing + " 文件不存在，或创建出错！");
    }
    EXPECT_EQ(gym.GetStatus(), kGymStatusCannotOpen);
}

TEST_F(GymReader, CommandCutOffByTheEndReadsZerosForItsMissingBytes)
{
    const uint8_t tl[4] = {10, 20, 27, 77};
    const GymBuilder note = GymBuilder().Voice(3, kAlg4, tl).Key(3, 0xF).Frame();
    const struct {
        // Each pair is one command without its last bytes and the same command with zeros written
        // out. The two must decode alike.
        std::vector<uint8_t> cut, whole;
    } rows[] = {
        {{0x02, 0xA4}, {0x02, 0xA4, 0x00}},  // frequency of channel 4 to 0
        {{0x01}, {0x01, 0x00, 0x00}},
        {{0x03}, {0x03, 0x00}},
    };
    int n = 0;
    for (const auto& row : rows) {
        const auto decode = [&](const std::vector<uint8_t>& tail) {
            // Each call uses a new document, because registers carry over from file to file within
            // one. n advances on each call, which keeps the file names distinct.
            CGYMDocument doc;
            // Copying note before Raw leaves the shared builder unchanged for the next row.
            const std::string path =
                Put("f" + std::to_string(n++) + ".gym", GymBuilder(note).Raw(tail).WithHeader());
            EXPECT_EQ(doc.AddGymFile(path), kGymStatusOk);
            doc.PreprocessGymFiles();
            return std::pair(doc.CopyNoteEvents(), doc.IsCutOff());
        };
        const auto [cut_events, cut] = decode(row.cut);
        const auto [whole_events, whole_cut] = decode(row.whole);
        EXPECT_EQ(cut_events, whole_events) << n;
        // The events are equal, so IsCutOff is the only thing here that tells the two files apart.
        EXPECT_TRUE(cut) << n;
        EXPECT_FALSE(whole_cut) << n;
    }
}

// Adding a listed path is reported through the status, not by an exception, and the count stays at
// 1.
TEST_F(GymReader, PathListedTwiceIsNotAddedAgain)
{
    const std::string path = Put("a.gym", GymBuilder().Frame().Plain());
    EXPECT_EQ(gym.AddGymFile(path), kGymStatusOk);
    EXPECT_EQ(gym.AddGymFile(path), kGymStatusListed);
    EXPECT_EQ(gym.GetStatus(), kGymStatusListed);
    EXPECT_EQ(gym.GetFileCount(), 1u);
}

TEST_F(GymReader, HeaderedAndPlainFilesDecodeAlike)
{
    // Without the header the commands start at byte 0: the voice set up in
    // the first bytes is kept. A PSG data byte that reads as a frame end must
    // not count.
    const uint8_t tl[4] = {10, 20, 27, 77};
    const GymBuilder log = GymBuilder()
                               .Voice(0, kAlg4, tl)
                               .Pitch(0, 4, 0x2AB)
                               .Key(0, 0xF)
                               .Frame(2)
                               .Psg(0x9F)
                               .Psg(0x00)
                               .Frame();
    const auto plain = Decode(log.Plain());
    const uint32_t plain_frames = gym.GetFrameCount();
    CGYMDocument headed_gym;
    const std::string path = Put("headed.gym", log.WithHeader());
    headed_gym.AddGymFile(path);
    headed_gym.PreprocessGymFiles();
    EXPECT_EQ(headed_gym.CopyNoteEvents(), plain);
    EXPECT_EQ(plain_frames, 3u);
    EXPECT_EQ(headed_gym.GetFrameCount(), 3u);

    const uint8_t frequency = 0x2 << 5 | 4 << 2 | kGymPanBits;
    ASSERT_EQ(plain.size(), 7u);
    EXPECT_EQ(plain[0], (GymNoteEvent{1, 0, frequency, 0xAB, 0, 100}));
    EXPECT_EQ(plain[1], KeyOffAt(3, 0, frequency, 0xAB));
    for (uint8_t c = 1; c < 6; ++c)
        EXPECT_EQ(plain[c + 1], KeyOffAt(3, c));
}

TEST_F(GymReader, KeyChangesAreCollectedAtFrameEnds)
{
    const GymBuilder log = GymBuilder()
                               .Key(0, 0xF)  // before the first frame end: frame 1
                               .Write(0, 0x28, 0x03)
                               .Write(1, 0x28, 0x07)  // no channel: nothing
                               .Key(3, 0x0)           // off while not keyed: nothing
                               .Frame()
                               .Key(1, 0xF)
                               .Pitch(1, 2, 0x100)
                               .Key(1, 0x3)  // a second key-on in the frame
                               .Key(2, 0xF)
                               .Key(2, 0x0)  // on then off in one frame: one key-off
                               .Key(4, 0x1)  // channel 5 through part 1's code
                               .Frame()
                               .Key(0, 0x0)
                               .Frame(2);
    const auto events = Decode(log.Plain());
    ASSERT_EQ(events.size(), 11u);
    EXPECT_EQ(events[0].frame, 1u);
    EXPECT_EQ(events[0].channel, 0);
    EXPECT_NE(events[0].snapshot, kGymKeyOff);
    EXPECT_EQ(events[1], (GymNoteEvent{2, 0, 2 << 2 | 1 << 5 | kGymPanBits, 0x00, 1, 127}));
    EXPECT_EQ(events[2], KeyOffAt(2, 2));
    EXPECT_EQ(events[3].channel, 4);
    EXPECT_EQ(events[3].frame, 2u);
    EXPECT_EQ(events[4], KeyOffAt(3, 0));
    for (uint8_t c = 0; c < 6; ++c)
        EXPECT_EQ(events[5 + c].frame, 4u) << int{c};
    EXPECT_EQ(gym.GetFrameCount(), 4u);
}

TEST_F(GymReader, SnapshotHoldsTheVoiceInRecordLayout)
{
    // FM channel 6: part 1, register offset 2. Operator 1 (register order)
    // is at +4.
    GymBuilder log;
    log.Write(1, 0xB2, 0x3D)                 // FB 7, ALG 5
        .Write(1, 0xB6, 0x40 | 0x30 | 0x05)  // R only, AMS 3, FMS 5
        .Write(1, 0x36, 0x5A)                // DT 5, MUL 10
        .Write(1, 0x46, 0x11)                // TL 17
        .Write(1, 0x56, 0xDF)                // KS 3, AR 31
        .Write(1, 0x66, 0x8E)                // AM 1, D1R 14
        .Write(1, 0x76, 0x13)                // D2R 19
        .Write(1, 0x86, 0xA7)                // SL 10, RR 7
        .Write(1, 0x96, 0x0B)                // SSG-EG 11
        .Write(1, 0xAA, 0x55)                // ignored
        .Write(1, 0x47, 0x55)                // low bits 3: ignored
        .Key(5, 0xF)
        .Frame();
    const auto events = Decode(log.WithHeader());
    ASSERT_FALSE(events.empty());
    // No pitch was written and 0xB6 enabled only the right side, so this bit stands alone.
    EXPECT_EQ(events[0].frequency, kGymRight);
    const InstrumentSnapshot s = gym.CopySnapshot(static_cast<uint32_t>(events[0].snapshot));
    InstrumentSnapshot expected{};
    // The snapshot packs its fields from the top of the byte, unlike the registers: ALG 5 << 5 |
    // FB 7 << 2 = 0xBC.
    expected[0] = 5 << 5 | 7 << 2;
    expected[1] = 5 << 5 | 3 << 2;
    const uint8_t op1[7] = {10 << 4 | 5 << 1, 17 << 1,     31 << 3 | 3, 14 << 3 | 1,
                            19 << 3,          7 << 4 | 10, 11 << 4};
    for (int i = 0; i < 7; ++i)
        expected[2 + 7 + i] = op1[i];
    // Operators 1-3 are carriers under algorithm 5; 2 and 3 are at full
    // level, so normalising leaves operator 1 where it was.
    EXPECT_EQ(s, expected);
    EXPECT_EQ(events[0].level, 127);
}

// Builds an algorithm 4 snapshot from the levels of its two carriers. A level is 127 minus the
// total level, stored one bit up: level 100 is total level 27, stored as 54.
InstrumentSnapshot Alg4(int level2, int level3)
{
    InstrumentSnapshot s{};
    s[0] = kAlg4 << 5;
    s[2 + 1] = 20 << 1;  // modulators
    s[2 + 7 + 1] = 30 << 1;
    s[2 + 14 + 1] = static_cast<uint8_t>((127 - level2) << 1);
    s[2 + 21 + 1] = static_cast<uint8_t>((127 - level3) << 1);
    return s;
}

TEST(GymMerge, LoudnessOnlyDifferencesMerge)
{
    // Each snapshot is scaled until its louder carrier is at 127. 100 and 50 give 50 x 127 / 100 =
    // 63, as do 120 and 60, so the first two merge. 120 and 90 give 95 and stay apart. remap gives
    // each input's place in the merged list.
    const SnapshotMerge merged = MergeSnapshots({Alg4(100, 50), Alg4(120, 60), Alg4(120, 90)});
    EXPECT_EQ(merged.remap, (std::vector<int32_t>{0, 0, 1}));
    ASSERT_EQ(merged.merged.size(), 2u);
    EXPECT_EQ(merged.merged[0], Alg4(127, 63));
    EXPECT_EQ(merged.merged[1], Alg4(127, 95));
    // Silent carriers divide by nothing.
    EXPECT_EQ(MergeSnapshots({Alg4(0, 0), Alg4(2, 1)}).merged, (std::vector{Alg4(127, 63)}));
    // With no audible partner to merge with, a silent snapshot stays as it is, since there is no
    // loudest level to scale by.
    EXPECT_EQ(MergeSnapshots({Alg4(0, 0)}).merged, (std::vector{Alg4(0, 0)}));
}

TEST_F(GymReader, FilesShareMergedSnapshotsAndCarryTheShadow)
{
    // File b sets only the carriers' TLs and keys on: algorithm, modulators
    // and pitch come from what file a left in the registers.
    const uint8_t quiet[4] = {20, 30, 27, 77};  // carrier levels 100, 50
    const GymBuilder a = GymBuilder().Voice(0, kAlg4, quiet).Pitch(0, 3, 0x123).Key(0, 0xF).Frame();
    const GymBuilder b =
        GymBuilder().Write(0, 0x48, 7).Write(0, 0x4C, 67).Key(0, 0xF).Frame();  // levels 120, 60
    const std::string path_a = Put("a.gym", a.Plain());
    const std::string path_b = Put("b.gym", b.WithHeader());
    // The order of adding is the order of replay, so a must come before b. One preprocessing call
    // covers both files, which lets their snapshots merge.
    gym.AddGymFile(path_a);
    gym.AddGymFile(path_b);
    gym.PreprocessGymFiles();
    EXPECT_EQ(gym.GetSnapshotCount(), 1u);
    EXPECT_EQ(gym.CopySnapshot(0), Alg4(127, 63));
    gym.SelectFile(0);
    // The shared snapshot no longer holds the loudness, so it has to survive in the events: 100
    // for file a and 120 for file b.
    EXPECT_EQ(gym.CopyNoteEvents()[0].level, 100);
    gym.SelectFile(1);
    const GymNoteEvent first_b = gym.CopyNoteEvents()[0];
    EXPECT_EQ(first_b, (GymNoteEvent{1, 0, 1 << 5 | 3 << 2 | kGymPanBits, 0x23, 0, 120}));
}

}  // namespace
}  // namespace cadenzo

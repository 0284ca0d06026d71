// A preprocessed GYM file as a converted song.
#include <gtest/gtest.h>

#include "build_music_exception.h"
#include "gym_document.h"
#include "gym_test_builder.h"
#include "midi_test_files.h"

namespace cadenzo {
namespace {

using test::GymBuilder;

// One GYM file written to a scratch folder, listed and preprocessed by a
// document, with a conversion context that records its messages.
struct GymConversion {
    fileio_test::scratch_dir dir;
    CGYMDocument gym;
    InstrumentLibrary library{};
    test::RecordingMessages messages;
    ConversionContext context{library, messages};
    std::string path;

    GymConversion(const std::string& name, const std::vector<uint8_t>& bytes) : path(dir / name)
    {
        fileio_test::write_bytes(path, bytes);
        gym.AddGymFile(path);
        gym.PreprocessGymFiles();
    }
    std::optional<ConvertedSong> Convert() { return gym.ConvertGymFile(context, path); }
};

TEST(GymConvert, NotesKeyOffsAndHeader)
{
    const uint8_t tl[4] = {20, 30, 27, 77};  // carrier levels 100 and 50
    const GymBuilder log = GymBuilder()
                               .Voice(0, 4, tl)
                               .Write(0, 0xB4, 0x80)  // left only
                               .Pitch(0, 5, 523)
                               .Key(0, 0xF)
                               .Key(1, 0xF)
                               .Key(1, 0x0)  // on and off in one frame: ignored
                               .Frame(3)
                               .Key(0, 0xF)  // retrigger while keyed
                               .Frame()
                               .Key(0, 0x0)
                               .Frame(2)
                               .Key(0, 0xF)
                               .Frame(4);
    GymConversion run("song.gym", log.WithHeader());
    const auto song = run.Convert();
    ASSERT_TRUE(song);

    MusicEvent note;
    note.delta = 1;
    note.channel = 0;
    note.key = 1;
    note.index = 0;
    note.volume = 100;
    note.pan = kPanLeft;
    note.block = 5;
    note.fnumber = 523;
    note.kind = kKindFmNote;
    MusicEvent again = note;
    again.delta = 0;
    MusicEvent last = note;
    last.delta = 2;
    EXPECT_EQ(song->events, (std::vector<MusicEvent>{note, MakeKeyOff(3, 0), again, MakeKeyOff(1, 0),
                                                     last, MakeKeyOff(3, 0)}));
    EXPECT_EQ(song->tick_count, 10u);
    EXPECT_EQ(ConvertedSong({song->tick_count, 0, 0, 0, 0, 0, song->events}), *song);

    // The instrument: byte 0 clear, then the merged, normalised snapshot.
    ASSERT_EQ(run.context.Instruments().size(), 1u);
    const InstrumentRecord& instrument = run.context.Instruments()[0];
    EXPECT_EQ(instrument.bytes[0], 0);
    const InstrumentSnapshot snapshot = run.gym.CopySnapshot(0);
    EXPECT_TRUE(std::equal(snapshot.begin(), snapshot.end(), instrument.bytes.begin() + 1));
    EXPECT_EQ(GetOperator(instrument, 2).tl, 0);
    EXPECT_EQ(GetOperator(instrument, 3).tl, 127 - 63);
}

TEST(GymConvert, FramesOfOneSixtiethSecondLandOnTheirTrueTicks)
{
    // Frame f begins at f x 1000/60 ms, in tick f x 1000/60 / 16, rounded down.
    const struct {
        uint32_t frame, tick;
    } rows[] = {{0, 0}, {1, 1}, {23, 23}, {24, 25}, {48, 50}, {3600, 3750}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& row : rows)
        EXPECT_EQ(GymFrameTick(row.frame), row.tick) << row.frame;

    // Two channels keyed in one frame both sound, in channel order; a minute
    // of frames lasts a minute of ticks.
    const uint8_t tl[4] = {20, 30, 27, 77};
    const GymBuilder log = GymBuilder()
                               .Voice(0, 4, tl)
                               .Voice(1, 4, tl)
                               .Frame(23)
                               .Key(0, 0xF)
                               .Key(1, 0xF)
                               .Frame()  // collected at frame 24
                               .Frame(23)
                               .Key(0, 0x0)
                               .Frame()  // collected at frame 48
                               .Frame(3600 - 48);
    GymConversion run("minute.gym", log.WithHeader());
    const auto song = run.Convert();
    ASSERT_TRUE(song);
    ASSERT_EQ(song->events.size(), 4u);
    EXPECT_EQ(song->events[0].delta, 25u);
    EXPECT_EQ(song->events[0].channel, 0);
    EXPECT_EQ(song->events[1].delta, 0u);
    EXPECT_EQ(song->events[1].channel, 1);
    EXPECT_EQ(song->events[2], MakeKeyOff(25, 0));
    EXPECT_EQ(song->events[3], MakeKeyOff(3750 - 50, 1));
    EXPECT_EQ(song->tick_count, 3750u);
}

TEST(GymConvert, CutOffFileConvertsWithAWarningNamingIt)
{
    GymConversion run("cut.gym", GymBuilder().Key(0, 0xF).Frame(2).Raw({0x01, 0x28}).Plain());
    const auto song = run.Convert();
    ASSERT_TRUE(song);
    EXPECT_EQ(song->events.size(), 2u) << "the note and its key-off";
    EXPECT_EQ(
        run.messages.shown,
        std::vector<std::string>{"GYM文件：" + run.path + " 的最后一条命令不完整，缺少的字节按0处理。"});
}

TEST(GymConvert, SilentFileMakesNoSongAndUnlistedFileFails)
{
    GymConversion run("quiet.gym", GymBuilder().Frame(5).Plain());
    EXPECT_FALSE(run.Convert());
    try {
        run.gym.ConvertGymFile(run.context, run.dir / "QUIET.GYM");
        FAIL() << "no exception";
    } catch (const CBuildMusicException& e) {
        EXPECT_EQ(e.Text(), "GYM文件：" + run.dir / "QUIET.GYM" + " 没有被预装入！");
    }
}

}  // namespace
}  // namespace cadenzo

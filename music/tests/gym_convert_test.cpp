// A preprocessed GYM file as a converted song.
#include <gtest/gtest.h>

#include "music/core/build_music_exception.h"
#include "music/gym/gym_document.h"
#include "music/tests/gym_test_builder.h"
#include "music/tests/midi_test_files.h"

namespace cadenzo {
namespace {

using test::GymBuilder;

TEST(GymConvert, NotesKeyOffsAndHeader) {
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
  test::ScratchDir dir;
  const std::string path = dir.File("song.gym");
  test::WriteBytes(path, log.WithHeader());
  CGYMDocument gym;
  gym.AddGymFile(path);
  gym.PreprocessGymFiles();
  InstrumentLibrary library{};
  test::RecordingMessages messages;
  ConversionContext context(library, messages);
  const auto song = gym.ConvertGymFile(context, path);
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
  EXPECT_EQ(song->events,
            (std::vector<MusicEvent>{note, MakeKeyOff(3, 0), again, MakeKeyOff(1, 0), last,
                                     MakeKeyOff(3, 0)}));
  EXPECT_EQ(song->tick_count, 10u);
  EXPECT_EQ(ConvertedSong({song->tick_count, 0, 0, 0, 0, 0, song->events}), *song);

  // The instrument: byte 0 clear, then the merged, normalised snapshot.
  ASSERT_EQ(context.Instruments().size(), 1u);
  const InstrumentRecord& instrument = context.Instruments()[0];
  EXPECT_EQ(instrument.bytes[0], 0);
  const InstrumentSnapshot snapshot = gym.CopySnapshot(0);
  EXPECT_TRUE(std::equal(snapshot.begin(), snapshot.end(), instrument.bytes.begin() + 1));
  EXPECT_EQ(GetOperator(instrument, 2).tl, 0);
  EXPECT_EQ(GetOperator(instrument, 3).tl, 127 - 63);
}

TEST(GymConvert, SilentFileMakesNoSongAndUnlistedFileFails) {
  test::ScratchDir dir;
  const std::string path = dir.File("quiet.gym");
  test::WriteBytes(path, GymBuilder().Frame(5).Plain());
  CGYMDocument gym;
  gym.AddGymFile(path);
  gym.PreprocessGymFiles();
  InstrumentLibrary library{};
  test::RecordingMessages messages;
  ConversionContext context(library, messages);
  EXPECT_FALSE(gym.ConvertGymFile(context, path));
  try {
    gym.ConvertGymFile(context, dir.File("QUIET.GYM"));
    FAIL() << "no exception";
  } catch (const CBuildMusicException& e) {
    EXPECT_EQ(e.Text(), "GYM文件：" + dir.File("QUIET.GYM") + " 没有被预装入！");
  }
}

}  // namespace
}  // namespace cadenzo

// The MIDI reader on files made from midicsv text, and on byte-built files
// where csvmidi cannot express the case (running status across meta events,
// odd chunks, SMPTE timing).
#include <gtest/gtest.h>

#include <memory>

#include "build_music_exception.h"
#include "midi_core.h"
#include "midi_test_files.h"

namespace cadenzo {
namespace {

using test::Cat;
using test::RecordingMessages;
using test::RunningStatusFile;
using test::SmfBuilder;
using test::VarLen;

struct Read {
    MidiLists lists;
    std::vector<std::string> messages;
};

Read ReadCsv(const std::string& csv)
{
    fileio_test::scratch_dir dir;
    const std::string midi = dir / "song.mid";
    EXPECT_EQ(test::CsvToMidi(csv, dir / "song.csv", midi), 0) << "csvmidi failed";
    RecordingMessages messages;
    auto core = std::make_unique<CMIDICore>(messages);
    Read read{core->LoadMidiFile(midi), {}};
    read.messages = messages.shown;
    return read;
}

Read ReadBytes(const std::vector<uint8_t>& bytes)
{
    RecordingMessages messages;
    auto core = std::make_unique<CMIDICore>(messages);
    Read read{core->LoadMidiBytes(bytes, "bytes.mid"), {}};
    read.messages = messages.shown;
    return read;
}

MidiEventRecord Ev(uint32_t tick, uint8_t type, uint8_t value, uint8_t velocity, uint16_t slot)
{
    return MidiEventRecord{tick, type, value, velocity, slot};
}

TEST(MidiReader, TempoMapOfAllTracksTimesEveryTrack)
{
    // Division 480: 500000 us a quarter note until the change at MIDI tick
    // 480, then 250000. Track 2 starts again at 0 but follows the same map.
    const Read read = ReadCsv(R"(0, 0, Header, 1, 2, 480
1, 0, Start_track
1, 0, Tempo, 500000
1, 240, Note_on_c, 0, 60, 100
1, 480, Tempo, 250000
1, 720, Note_off_c, 0, 60, 0
1, 720, End_track
2, 0, Start_track
2, 240, Note_on_c, 1, 64, 90
2, 1440, Note_off_c, 1, 64, 10
2, 1440, End_track
0, 0, End_of_file
)");
    EXPECT_EQ(read.lists.channels[0],
              (MidiEventList{Ev(250000 / 16000, kMidiNoteOn, 60, 100, 0),
                             Ev((500000 + 125000) / 16000, kMidiNoteOff, 60, 0, 0)}));
    EXPECT_EQ(read.lists.channels[1],
              (MidiEventList{Ev(250000 / 16000, kMidiNoteOn, 64, 90, 0),
                             Ev((500000 + 500000) / 16000, kMidiNoteOff, 64, 10, 0)}));
    EXPECT_TRUE(read.messages.empty());
}

TEST(MidiReader, BusyMultiTrackSongEndsWhereItsTempoMapSays)
{
    const test::RealStyleSong song = test::MakeRealStyleSong();
    const Read read = ReadCsv(song.csv);
    const double end_ms = song.SecondsAt(song.end_tick) * 1000;
    for (int c = 0; c < 6; ++c) {
        ASSERT_TRUE(read.lists.HasList(c)) << c;
        const double last_ms = read.lists.channels[c].back().tick * 16.0;
        // Ticks are truncated: the last event lies less than one tick early.
        EXPECT_LE(last_ms, end_ms) << "channel " << c;
        EXPECT_GT(last_ms, end_ms - 16.0) << "channel " << c;
    }
}

TEST(MidiReader, TracksOfFormatTwoKeepTheirOwnTempo)
{
    // Independent songs on one channel: the first track's tempo change
    // leaves the second track at the default tempo, and the second track's
    // earlier note comes first.
    const auto bytes =
        SmfBuilder(2, 2, 500)
            .Track(Cat({{0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}, VarLen(1000), {0x90, 60, 100}}))
            .Track(Cat({VarLen(1000), {0x90, 62, 100}}))
            .Bytes();
    EXPECT_EQ(ReadBytes(bytes).lists.channels[0],
              (MidiEventList{Ev(1000000 / 16000, kMidiNoteOn, 62, 100, 0),
                             Ev(2000000 / 16000, kMidiNoteOn, 60, 100, 1)}));
}

TEST(MidiReader, TracksOnOneChannelMergeInTimeOrder)
{
    // Division 480 at 500000 us a quarter: MIDI tick 240 is 250 ms (tick
    // 15), 300 is 312.5 ms (19), 480 is 500 ms (31). Events of one time come
    // in track order, and the voice slots follow the merged notes: note 72
    // takes the slot that track 3's note 65 left.
    const Read read = ReadCsv(R"(0, 0, Header, 1, 3, 480
1, 0, Start_track
1, 0, Program_c, 2, 5
1, 0, Note_on_c, 2, 60, 100
1, 300, Note_on_c, 2, 72, 100
1, 480, Note_off_c, 2, 60, 0
1, 480, Note_off_c, 2, 72, 0
1, 480, End_track
2, 0, Start_track
2, 0, Note_on_c, 2, 64, 100
2, 0, Control_c, 2, 7, 127
2, 240, Note_on_c, 3, 67, 100
2, 480, Note_off_c, 2, 64, 0
2, 480, End_track
3, 0, Start_track
3, 0, Note_on_c, 2, 65, 100
3, 240, Note_off_c, 2, 65, 0
3, 240, End_track
0, 0, End_of_file
)");
    EXPECT_EQ(read.lists.channels[2],
              (MidiEventList{Ev(0, kMidiProgram, 5, 0, 0), Ev(0, kMidiNoteOn, 60, 100, 0),
                             Ev(0, kMidiNoteOn, 64, 100, 1), Ev(0, kMidiVolume, 0, 0, 0),
                             Ev(0, kMidiNoteOn, 65, 100, 2), Ev(15, kMidiNoteOff, 65, 0, 2),
                             Ev(19, kMidiNoteOn, 72, 100, 2), Ev(31, kMidiNoteOff, 60, 0, 0),
                             Ev(31, kMidiNoteOff, 72, 0, 2), Ev(31, kMidiNoteOff, 64, 0, 1)}));
    EXPECT_EQ(read.lists.channels[3], (MidiEventList{Ev(15, kMidiNoteOn, 67, 100, 0)}));
}

TEST(MidiReader, VoiceSlotsFollowNotes)
{
    // Velocity 0 ends the oldest sounding instance; a note-off for a silent
    // note adds nothing; key pressure names the slot holding the note.
    const Read read = ReadCsv(R"(0, 0, Header, 0, 1, 500
1, 0, Start_track
1, 0, Note_on_c, 4, 60, 100
1, 0, Note_on_c, 4, 60, 101
1, 0, Note_on_c, 4, 62, 102
1, 0, Poly_aftertouch_c, 4, 62, 33
1, 16, Note_on_c, 4, 60, 0
1, 16, Note_off_c, 4, 70, 0
1, 32, Note_on_c, 4, 72, 103
1, 32, Note_off_c, 4, 60, 5
1, 32, Poly_aftertouch_c, 4, 71, 1
1, 48, Control_c, 4, 123, 0
1, 48, End_track
0, 0, End_of_file
)");
    EXPECT_EQ(read.lists.channels[4], (MidiEventList{
                                          Ev(0, kMidiNoteOn, 60, 100, 0),
                                          Ev(0, kMidiNoteOn, 60, 101, 1),
                                          Ev(0, kMidiNoteOn, 62, 102, 2),
                                          Ev(0, kMidiKeyPressure, 62, 33, 2),
                                          Ev(1, kMidiNoteOff, 60, 0, 0),
                                          Ev(2, kMidiNoteOn, 72, 103, 0),
                                          Ev(2, kMidiNoteOff, 60, 5, 1),
                                          Ev(3, kMidiAllNotesOff, 0, 0, 0),
                                      }));
}

TEST(MidiReader, ControllersBecomePanVolumeAndProgramEvents)
{
    const Read read = ReadCsv(R"(0, 0, Header, 0, 1, 500
1, 0, Start_track
1, 0, Control_c, 0, 7, 64
1, 0, Control_c, 0, 10, 0
1, 0, Control_c, 0, 10, 127
1, 0, Control_c, 0, 10, 64
1, 0, Control_c, 0, 1, 99
1, 0, Channel_aftertouch_c, 0, 50
1, 0, Pitch_bend_c, 0, 9000
1, 0, Program_c, 0, 42
1, 0, End_track
0, 0, End_of_file
)");
    EXPECT_EQ(read.lists.channels[0],
              (MidiEventList{Ev(0, kMidiVolume, 17, 0, 0), Ev(0, kMidiPan, 0x80, 0, 0),
                             Ev(0, kMidiPan, 0x40, 0, 0), Ev(0, kMidiPan, 0xC0, 0, 0),
                             Ev(0, kMidiProgram, 42, 0, 0)}));
}

TEST(MidiReader, VolumeAndPanTables)
{
    const struct {
        uint8_t value, attenuation, pan;
    } rows[] = {{0, 127, 0x80}, {1, 127, 0xC0}, {10, 66, 0xC0},
                {64, 17, 0xC0}, {126, 0, 0xC0}, {127, 0, 0x40}};
    for (const auto& row : rows) {
        EXPECT_EQ(VolumeAttenuation(row.value), row.attenuation) << int{row.value};
        EXPECT_EQ(PanByte(row.value), row.pan) << int{row.value};
    }
}

TEST(MidiReader, RunningStatusCrossesMetaSysexAndTracks)
{
    // Track 1 ends on a note-on of velocity 0 for a silent note: it sets the
    // running status of channel 5 and adds nothing to it.
    const auto bytes = RunningStatusFile();
    const Read read = ReadBytes(bytes);
    EXPECT_EQ(read.lists.channels[0],
              (MidiEventList{Ev(0, kMidiNoteOn, 60, 100, 0), Ev(0, kMidiNoteOn, 62, 100, 1),
                             Ev(0, kMidiNoteOn, 64, 100, 2), Ev(0, kMidiNoteOn, 65, 100, 3)}));
    EXPECT_EQ(read.lists.channels[5], (MidiEventList{Ev(0, kMidiNoteOn, 71, 99, 0)}));
}

TEST(MidiReader, DataByteWithoutAnyStatusReadsNothingMore)
{
    const auto bytes = SmfBuilder(0, 1, 500).Track({0x00, 0x40, 0x00, 0x90, 60, 1}).Bytes();
    EXPECT_EQ(ReadBytes(bytes).lists.channels[0], (MidiEventList{Ev(0, kMidiNoteOn, 60, 1, 0)}));
}

TEST(MidiReader, HeaderAndChunkLayout)
{
    // A header of length 8 skips its two extra bytes; an unknown chunk uses
    // up one announced track and shows a message.
    const auto file = SmfBuilder()
                          .Chunk("MThd", {0, 1, 0, 2, 0x01, 0xF4, 0xAA, 0xBB})
                          .Chunk("XFIH", {0x00, 0x90, 60, 100})
                          .Track({0x00, 0x91, 61, 100})
                          .Track({0x00, 0x92, 62, 100})
                          .Bytes();
    const Read read = ReadBytes(file);
    EXPECT_FALSE(read.lists.HasList(0));
    EXPECT_EQ(read.lists.channels[1], (MidiEventList{Ev(0, kMidiNoteOn, 61, 100, 0)}));
    EXPECT_FALSE(read.lists.HasList(2));  // beyond the two announced tracks
    EXPECT_EQ(read.messages, (std::vector<std::string>{
                                 "无法解读文件: \"bytes.mid\" 中的数据块，确认文件是否正确或受损"}));
}

TEST(MidiReader, TicksAreTruncatedSixteenMillisecondSteps)
{
    // Division 500: 1000 us per MIDI tick.
    const auto bytes =
        SmfBuilder(0, 1, 500)
            .Track(Cat({{0x0F, 0x90, 60, 100}, {0x01, 61, 100}, VarLen(15999), {62, 100}}))
            .Bytes();
    EXPECT_EQ(ReadBytes(bytes).lists.channels[0],
              (MidiEventList{Ev(0, kMidiNoteOn, 60, 100, 0), Ev(1, kMidiNoteOn, 61, 100, 1),
                             Ev(1000, kMidiNoteOn, 62, 100, 2)}));
}

TEST(MidiReader, TimeBeyondThirtyTwoBitsOfMicrosecondsDoesNotWrap)
{
    // Tempo 0xFFFFFF with division 1: 16777215 us per MIDI tick; 300 of them
    // is 5033164500 us, past 2^32.
    const auto bytes =
        SmfBuilder(0, 1, 1)
            .Track(Cat({{0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF}, VarLen(300), {0x90, 60, 100}}))
            .Bytes();
    EXPECT_EQ(ReadBytes(bytes).lists.channels[0][0].tick, 5033164500u / 16000u);
}

TEST(MidiReader, SmpteDivisionWarnsAndCountsFrameTicks)
{
    // -25 frames a second x 40 ticks a frame: 1000 us per tick; tempo events
    // do not apply.
    const auto bytes =
        SmfBuilder(0, 1, 0xE728)
            .Track(Cat({{0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}, VarLen(32000), {0x90, 60, 100}}))
            .Bytes();
    const Read read = ReadBytes(bytes);
    EXPECT_EQ(read.lists.channels[0], (MidiEventList{Ev(2000, kMidiNoteOn, 60, 100, 0)}));
    EXPECT_EQ(read.messages,
              (std::vector<std::string>{"I can't sure I can decode the SMPTE format,So may be some "
                                        "bug at this format!"}));
}

TEST(MidiReader, TooManyVoicesWarnsOncePerFileAndKeepsHighSlots)
{
    std::vector<uint8_t> events = {0x00, 0x90, 0, 1};
    for (int i = 1; i < kVoiceSlots + 10; ++i) {
        events.insert(events.end(), {0x00, static_cast<uint8_t>(i & 0x7F), 1});
    }
    const Read read = ReadBytes(SmfBuilder(0, 1, 500).Track(events).Bytes());
    const MidiEventList& list = read.lists.channels[0];
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kVoiceSlots));
    EXPECT_EQ(list[300].slot, 300);
    EXPECT_EQ(list.back().slot, kVoiceSlots - 1);
    EXPECT_EQ(read.messages, (std::vector<std::string>{"Note On 使用了太多的复音(at:907)!"}));
}

TEST(MidiReader, MissingFileCannotBeOpened)
{
    RecordingMessages messages;
    CMIDICore core(messages);
    try {
        core.LoadMidiFile("/nonexistent/tune.mid");
        FAIL() << "no exception";
    } catch (const CBuildMusicException& e) {
        EXPECT_EQ(e.Text(), "文件: /nonexistent/tune.mid 打开失败，文件不存在或错误！");
    }
}

}  // namespace
}  // namespace cadenzo

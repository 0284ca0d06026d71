// The MIDI conversion on files made from midicsv text: allocation of FM
// channels, polyphony, stealing, drums, and the song header.
#include <gtest/gtest.h>

#include "midi_convert.h"
#include "midi_test_files.h"

namespace cadenzo {
namespace {

using test::Cat;
using test::RecordingMessages;
using test::SmfBuilder;
using test::VarLen;

// Program p's record carries p in byte 1, so instruments are told apart.
InstrumentLibrary TestLibrary()
{
    InstrumentLibrary library{};
    for (int p = 0; p < kLibraryPrograms; ++p)
        library[p].bytes[1] = static_cast<uint8_t>(p);
    return library;
}

class MidiConvert : public ::testing::Test {
protected:
    std::optional<ConvertedSong> Convert(const std::string& csv, uint32_t polyphony = 3,
                                         uint8_t mask = 0x3F)
    {
        fileio_test::scratch_dir dir;
        const std::string midi = dir / "song.mid";
        EXPECT_EQ(test::CsvToMidi(csv, dir / "song.csv", midi), 0) << "csvmidi failed";
        return ConvertMidiFile(context, midi, polyphony, mask);
    }

    InstrumentLibrary library = TestLibrary();
    RecordingMessages messages;
    ConversionContext context{library, messages};
};

// Division 500 and the default tempo make 1000 us per MIDI tick, so a time
// of 16 k in the text is tick k.
std::string Song(const std::string& body)
{
    return "0, 0, Header, 0, 1, 500\n1, 0, Start_track\n" + body +
           "1, 999999, End_track\n0, 0, End_of_file\n";
}

MusicEvent Note(uint32_t delta, uint8_t channel, uint16_t index, uint8_t note, uint8_t volume = 120,
                uint8_t pan = kPanBoth)
{
    const NoteFrequency f = NoteToFrequency(note);
    MusicEvent e;
    e.delta = delta;
    e.channel = channel;
    e.key = 1;
    e.index = index;
    e.volume = volume;
    e.pan = pan;
    e.block = f.block;
    e.fnumber = f.fnumber;
    e.kind = kKindFmNote;
    return e;
}

MusicEvent Off(uint32_t delta, uint8_t channel) { return MakeKeyOff(delta, channel); }

TEST_F(MidiConvert, NoteBecomesFmNoteWithChannelState)
{
    const auto song = Convert(Song(R"(1, 0, Program_c, 0, 7
1, 0, Control_c, 0, 7, 64
1, 0, Control_c, 0, 10, 0
1, 16, Note_on_c, 0, 60, 100
1, 16000, Note_off_c, 0, 60, 0
)"));
    ASSERT_TRUE(song);
    MusicEvent middle_c = Note(1, 0, 0, 60, 110, kPanLeft);
    EXPECT_EQ(middle_c.block, 4);
    EXPECT_EQ(middle_c.fnumber, 644);
    EXPECT_EQ(song->events, (std::vector<MusicEvent>{middle_c, Off(999, 0)}));
    EXPECT_EQ(song->tick_count, 1001u);
    EXPECT_EQ(song->notes, 1u);
    EXPECT_EQ(song->channel6_off, 0u);
    EXPECT_EQ(context.Instruments(), (std::vector<InstrumentRecord>{library[7]}));
}

TEST_F(MidiConvert, PolyphonyAllowsOneMoreVoiceWhileTwoChannelsAreFree)
{
    // Polyphony 3: slot 3 plays while two or more FM channels are free.
    const auto roomy = Convert(Song(R"(1, 0, Note_on_c, 0, 60, 100
1, 0, Note_on_c, 0, 62, 100
1, 0, Note_on_c, 0, 64, 100
1, 0, Note_on_c, 0, 65, 100
1, 0, Note_on_c, 0, 67, 100
)"));
    ASSERT_TRUE(roomy);
    EXPECT_EQ(roomy->events.size(), 4u);
    EXPECT_EQ(roomy->notes, 5u);
    EXPECT_EQ(roomy->dropped_polyphony, 1u);

    // With MIDI channel 2 holding two FM channels first, slot 3 finds only
    // one free and is dropped.
    const auto crowded = Convert(Song(R"(1, 0, Note_on_c, 1, 50, 100
1, 0, Note_on_c, 1, 52, 100
1, 16, Note_on_c, 0, 60, 100
1, 16, Note_on_c, 0, 62, 100
1, 16, Note_on_c, 0, 64, 100
1, 16, Note_on_c, 0, 65, 100
)"));
    ASSERT_TRUE(crowded);
    EXPECT_EQ(crowded->events.size(), 5u);
    EXPECT_EQ(crowded->dropped_polyphony, 1u);
    EXPECT_EQ(crowded->dropped_channel, 0u);
}

TEST_F(MidiConvert, LowerMidiChannelStealsAndHigherIsDropped)
{
    // One FM channel: MIDI channel 1 takes it from channel 2, and channel 2
    // cannot take it back.
    const auto song = Convert(Song(R"(1, 0, Note_on_c, 1, 50, 100
1, 16, Note_on_c, 0, 60, 100
1, 32, Note_on_c, 1, 52, 100
1, 48, Note_off_c, 1, 50, 0
1, 64, Note_off_c, 0, 60, 0
)"),
                              3, 0x01);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->events,
              (std::vector<MusicEvent>{Note(0, 0, 0, 50), Off(1, 0), Note(0, 0, 0, 60), Off(3, 0)}));
    EXPECT_EQ(song->stolen, 1u);
    EXPECT_EQ(song->dropped_channel, 1u);
    EXPECT_EQ(song->channel6_off, 1u);  // masked off
}

TEST_F(MidiConvert, VictimIsHighestMidiChannelThenHighestSlot)
{
    const auto song = Convert(Song(R"(1, 0, Note_on_c, 2, 40, 100
1, 0, Note_on_c, 3, 50, 100
1, 0, Note_on_c, 3, 52, 100
1, 16, Note_on_c, 0, 60, 100
1, 32, Note_on_c, 1, 62, 100
)"),
                              3, 0x07);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->events,
              (std::vector<MusicEvent>{Note(0, 0, 0, 40), Note(0, 1, 0, 50), Note(0, 2, 0, 52),
                                       Off(1, 2), Note(0, 2, 0, 60), Off(1, 1), Note(0, 1, 0, 62)}));
    EXPECT_EQ(song->stolen, 2u);
}

TEST_F(MidiConvert, KeyPressureAndAllNotesOff)
{
    // Pressure changes the frequency of a kept slot only below the polyphony
    // proper; all-notes-off releases every FM channel of the MIDI channel.
    const auto song = Convert(Song(R"(1, 0, Note_on_c, 0, 60, 100
1, 0, Note_on_c, 0, 62, 100
1, 16, Poly_aftertouch_c, 0, 60, 10
1, 16, Poly_aftertouch_c, 0, 62, 10
1, 32, Control_c, 0, 123, 0
)"),
                              1);
    ASSERT_TRUE(song);
    MusicEvent change;
    change.delta = 1;
    change.channel = 0;
    change.key = 1;
    change.volume = kFullVolume;
    change.pan = 0;
    change.block = 4;
    change.fnumber = 644;
    change.kind = kKindFrequency;
    EXPECT_EQ(song->events, (std::vector<MusicEvent>{Note(0, 0, 0, 60), Note(0, 1, 0, 62), change,
                                                     Off(1, 0), Off(0, 1)}));
}

TEST_F(MidiConvert, DrumsOnChannelTenOneAtATime)
{
    // The second drum overlaps the first: slot 1, ignored. The first drum
    // index is 0, a later new note gets index 1. Drums count as no notes.
    const auto song = Convert(Song(R"(1, 0, Note_on_c, 9, 36, 100
1, 16, Note_on_c, 9, 38, 100
1, 32, Note_off_c, 9, 36, 0
1, 48, Note_off_c, 9, 38, 0
1, 64, Note_on_c, 9, 38, 100
1, 80, Note_on_c, 9, 36, 100
)"));
    ASSERT_TRUE(song);
    MusicEvent first;
    first.channel = kDrumChannel;
    first.key = 1;
    first.volume = kFullVolume;
    first.pan = 0;
    first.kind = kKindDrum;
    MusicEvent second = first;
    second.delta = 4;
    second.index = 1;
    EXPECT_EQ(song->events, (std::vector<MusicEvent>{first, second}));
    EXPECT_EQ(context.Drums(), (std::vector<uint8_t>{36, 38}));
    EXPECT_EQ(song->notes, 0u);
    EXPECT_EQ(song->channel6_off, 1u);
}

TEST_F(MidiConvert, ChannelTenWithoutDrumsStillTakesFmChannelSix)
{
    const auto song = Convert(Song(R"(1, 0, Program_c, 9, 1
1, 0, Note_on_c, 0, 60, 100
1, 0, Note_on_c, 0, 61, 100
1, 0, Note_on_c, 0, 62, 100
1, 0, Note_on_c, 0, 63, 100
1, 0, Note_on_c, 0, 64, 100
1, 0, Note_on_c, 0, 65, 100
)"),
                              6);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->events.size(), 5u);
    for (const MusicEvent& e : song->events)
        EXPECT_NE(e.channel, kDrumChannel);
    EXPECT_EQ(song->dropped_channel, 1u);
    EXPECT_EQ(song->channel6_off, 1u);
}

TEST_F(MidiConvert, FilesWithoutSoundingEventsMakeNoSong)
{
    EXPECT_FALSE(Convert(Song("1, 0, Tempo, 400000\n1, 10, Text_t, \"x\"\n")));
    EXPECT_FALSE(Convert(Song("1, 0, Control_c, 0, 7, 100\n1, 50, Note_off_c, 0, 60, 0\n")));
}

TEST_F(MidiConvert, SameProgramSharesOneInstrument)
{
    ASSERT_TRUE(Convert(Song("1, 0, Program_c, 0, 3\n1, 0, Note_on_c, 0, 60, 100\n")));
    const auto second = Convert(Song(R"(1, 0, Program_c, 1, 3
1, 0, Note_on_c, 1, 60, 100
1, 0, Program_c, 2, 4
1, 0, Note_on_c, 2, 60, 100
)"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->events[0].index, 0);
    EXPECT_EQ(second->events[1].index, 1);
    EXPECT_EQ(context.Instruments().size(), 2u);
}

TEST_F(MidiConvert, SparseFileJumpsToTheNextEventTick)
{
    // About a billion ticks between two events (the slowest tempo at division
    // 1): stepping through them one by one would take far longer than the
    // whole test run.
    constexpr uint32_t kDelta = 953675;  // MIDI ticks of 16777215 us
    constexpr uint64_t kGap = uint64_t{kDelta} * 16777215u / 16000u;
    const auto bytes = SmfBuilder(0, 1, 1)
                           .Track(Cat({{0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF},
                                       {0x00, 0x90, 60, 100},
                                       VarLen(kDelta),
                                       {0x80, 60, 0}}))
                           .Bytes();
    fileio_test::scratch_dir dir;
    fileio_test::write_bytes(dir / "sparse.mid", bytes);
    const auto song = ConvertMidiFile(context, dir / "sparse.mid", 3, 0x3F);
    ASSERT_TRUE(song);
    uint64_t total = 0;
    for (const MusicEvent& e : song->events)
        total += e.delta;
    EXPECT_EQ(total, kGap);
    EXPECT_EQ(song->tick_count, kGap + 1);
    EXPECT_EQ(song->events.front(), Note(0, 0, 0, 60));
    EXPECT_EQ(song->events.back(), Off(song->events.back().delta, 0));
}

}  // namespace
}  // namespace cadenzo

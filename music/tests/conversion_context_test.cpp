/*
 * Drives one ConversionContext per test, feeding it instruments, drum notes and events and reading
 * back its tables and its song. The tables hand out the index of an equal entry or append a new
 * one, and the song comes into being with the first event and leaves through TakeSong. Records and
 * notes are built from a few numbers, so whole values can be compared with ==. The gap tests also
 * depend on state from earlier events, because the filler chosen for a long delta follows from
 * which channels are sounding.
 */
#include <gtest/gtest.h>

#include "build_music_exception.h"
#include "conversion_context.h"
#include "music_texts.h"

namespace cadenzo {
namespace {

// Two bytes tell the records apart, low byte first: 300 is stored as 44 and 1. Values up to 65535
// stay distinct, which covers a table indexed by 14 bits.
InstrumentRecord Numbered(uint32_t n)
{
    InstrumentRecord record;
    record.bytes[10] = static_cast<uint8_t>(n);
    record.bytes[11] = static_cast<uint8_t>(n >> 8);
    return record;
}

MusicEvent Note(uint32_t delta, uint8_t channel, uint8_t block = 4, uint16_t fnumber = 600)
{
    MusicEvent event;
    event.delta = delta;
    event.channel = channel;
    event.key = 1;
    event.kind = kKindFmNote;
    event.block = block;
    event.fnumber = fnumber;
    return event;
}

class ConversionContextTest : public ::testing::Test {
protected:
    InstrumentLibrary library{};
    NullMessageBox messages;
    ConversionContext context{library, messages};

    // Needs a started song, because Song() is null until the first event and is dereferenced here.
    uint64_t DeltaSum()
    {
        uint64_t sum = 0;
        for (const MusicEvent& e : context.Song()->events)
            sum += e.delta;
        return sum;
    }
};

TEST_F(ConversionContextTest, TablesReuseIdenticalEntries)
{
    EXPECT_EQ(context.AddInstrument(Numbered(1)), 0);
    EXPECT_EQ(context.AddInstrument(Numbered(2)), 1);
    EXPECT_EQ(context.AddInstrument(Numbered(1)), 0);
    EXPECT_EQ(context.Instruments().size(), 2u);

    EXPECT_EQ(context.AddDrum(36), 0);
    EXPECT_EQ(context.AddDrum(38), 1);
    EXPECT_EQ(context.AddDrum(36 + 128), 0);  // note & 127
    EXPECT_EQ(context.Drums(), (std::vector<uint8_t>{36, 38}));
}

TEST_F(ConversionContextTest, InstrumentTableStopsWhereTheEventIndexEnds)
{
    // Fills the table to its last slot. The assertion stops at the first wrong index, since the
    // checks below mean nothing unless the table is exactly full.
    for (uint32_t n = 0; n < kMaxInstruments; ++n) {
        ASSERT_EQ(context.AddInstrument(Numbered(n)), static_cast<int>(n));
    }
    // An existing record is still found; a new one no longer fits 14 bits.
    EXPECT_EQ(context.AddInstrument(Numbered(kMaxEventIndex)), static_cast<int>(kMaxEventIndex));
    // FAIL leaves the test when nothing is thrown. The size check after the catch shows that the
    // refused record was not added before the exception.
    try {
        context.AddInstrument(Numbered(kMaxInstruments));
        FAIL() << "no exception";
    } catch (const CBuildMusicException& e) {
        EXPECT_EQ(e.Text(), texts::kTooManyInstruments);
    }
    EXPECT_EQ(context.Instruments().size(), kMaxInstruments);
}

TEST_F(ConversionContextTest, SongStartsOnFirstEventAndIsHandedOutOnce)
{
    EXPECT_EQ(context.Song(), nullptr);
    EXPECT_FALSE(context.TakeSong());
    for (int i = 0; i < 2500; ++i)
        context.AppendKeyOff(1, 0);
    std::optional<ConvertedSong> song = context.TakeSong();
    ASSERT_TRUE(song);
    EXPECT_EQ(song->EventCount(), 2500u);
    EXPECT_EQ(song->events[0], MakeKeyOff(1, 0));
    EXPECT_EQ(context.Song(), nullptr);
}

TEST_F(ConversionContextTest, LongGapsBecomeSilentFillersKeepingEveryEventOnItsTick)
{
    // A delta holds at most 4095, so a filler takes 4095 for as long as the rest is larger. 8190
    // needs one filler because the remaining 4095 still fits, 8191 needs two and leaves 1, and
    // 10000 leaves 10000 - 2 * 4095 = 1810.
    const struct {
        uint32_t gap;
        std::size_t fillers;
        uint32_t last_delta;
    } cases[] = {{4095, 0, 4095}, {4096, 1, 1}, {8190, 1, 4095}, {8191, 2, 1}, {10000, 2, 1810}};
    for (const auto& c : cases) {
        // Starts over with an empty song, so each case counts its own events and not those of the
        // case before.
        context.StartSong();
        context.AppendEvent(Note(0, 0));
        context.AppendEvent(Note(c.gap, 1));
        const std::vector<MusicEvent>& events = context.Song()->events;
        ASSERT_EQ(events.size(), c.fillers + 2) << c.gap;
        EXPECT_EQ(DeltaSum(), c.gap) << c.gap;
        EXPECT_EQ(events.back(), Note(c.last_delta, 1)) << c.gap;
        for (std::size_t i = 1; i <= c.fillers; ++i) {
            // Channel 1 sounds, so the filler releases the silent channel 2.
            EXPECT_EQ(events[i], MakeKeyOff(kMaxEventDelta, 1)) << c.gap;
        }
    }
}

TEST_F(ConversionContextTest, FillerRepeatsTheFrequencyWhenEveryChannelSounds)
{
    for (uint8_t ch = 0; ch < kFmChannels; ++ch)
        context.AppendEvent(Note(0, ch, 3, 700));
    // Moves channel 0 from block 3, number 700 to block 6, number 900 without a new note. The
    // filler has to repeat this later pair, as repeating the note's own pair would undo the bend.
    MusicEvent bend = Note(0, 0, 6, 900);
    bend.kind = kKindFrequency;
    context.AppendEvent(bend);
    context.AppendKeyOff(5000, 4);
    // Events 0 to 5 are the notes and 6 is the bend, so the filler is 7 and the key-off is 8, with
    // 5000 - 4095 = 905 ticks left.
    const MusicEvent& filler = context.Song()->events[7];
    EXPECT_EQ(filler.key, 1);
    EXPECT_EQ(filler.kind, kKindFrequency);
    EXPECT_EQ(filler.channel, 0);
    EXPECT_EQ(filler.block, 6);
    EXPECT_EQ(filler.fnumber, 900);
    EXPECT_EQ(filler.delta, kMaxEventDelta);
    EXPECT_EQ(context.Song()->events[8], MakeKeyOff(5000 - kMaxEventDelta, 4));
}

TEST_F(ConversionContextTest, ClearEmptiesTablesAndSong)
{
    context.AddInstrument(Numbered(1));
    context.AddDrum(40);
    context.AppendKeyOff(0, 0);
    context.Clear();
    EXPECT_TRUE(context.Instruments().empty());
    EXPECT_TRUE(context.Drums().empty());
    EXPECT_EQ(context.Song(), nullptr);
}

}  // namespace
}  // namespace cadenzo

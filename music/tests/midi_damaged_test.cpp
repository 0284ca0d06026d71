// Damaged MIDI files: every one is refused with the unrecognised-format
// text, and random damage never does worse than that.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "build_music_exception.h"
#include "midi_core.h"
#include "midi_test_files.h"

namespace cadenzo {
namespace {

using test::Cat;
using test::SmfBuilder;

// Names the same file that Outcome passes to the reader, because the tests compare the whole text.
const char kUnknown[] = "文件: bad.mid 的格式无法识别！";

// Fields are big-endian, as MIDI files require. The length is written as given while six data
// bytes always follow, so a row can claim 5 or 0xFFFFFFF0 without changing the layout.
std::vector<uint8_t> Header(uint32_t length, uint16_t format, uint16_t tracks, uint16_t division)
{
    return {'M',
            'T',
            'h',
            'd',
            static_cast<uint8_t>(length >> 24),
            static_cast<uint8_t>(length >> 16),
            static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length),
            static_cast<uint8_t>(format >> 8),
            static_cast<uint8_t>(format),
            static_cast<uint8_t>(tracks >> 8),
            static_cast<uint8_t>(tracks),
            static_cast<uint8_t>(division >> 8),
            static_cast<uint8_t>(division)};
}

// The declared length is independent of the data: TrackChunk(400, note) announces 400 bytes but
// holds four.
std::vector<uint8_t> TrackChunk(uint32_t length, const std::vector<uint8_t>& data)
{
    return Cat(
        {{'M', 'T', 'r', 'k', static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
          static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)},
         data});
}

// "" when the bytes were read, else the text of the refusal.
std::string Outcome(const std::vector<uint8_t>& bytes)
{
    // Each call gets a fresh recorder and reader, so no state passes between inputs. The recorder
    // is declared first and thus outlives the reader built on it.
    test::RecordingMessages messages;
    auto core = std::make_unique<CMIDICore>(messages);
    try {
        core->LoadMidiBytes(bytes, "bad.mid");
        return "";
    } catch (const CBuildMusicException& e) {
        // Only this exception type counts as a refusal; any other leaves the function and fails
        // the calling test.
        return e.Text();
    }
}

TEST(MidiDamaged, RefusedAsUnrecognised)
{
    // A complete event (delta 0, note-on, key 60, velocity 100), so rows that declare all four
    // bytes are refused for what surrounds it.
    const std::vector<uint8_t> note = {0x00, 0x90, 60, 100};
    // Some rows hinge on variable-length numbers, where a set top bit means another byte follows.
    // Eight 0xFF bytes never end, 0x81 0x80 0x80 0x80 0x00 needs five bytes where the format
    // allows four, and 0x8F 0xFF 0xFF 0x7F is a valid 33554431 that far exceeds its six-byte
    // chunk.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"empty file", {}},
        {"header cut short", {'M', 'T', 'h', 'd', 0, 0}},
        {"wrong header tag", Cat({{'M', 'T', 'h', 'x'}, std::vector<uint8_t>(10, 0)})},
        {"header length 5", Header(5, 0, 1, 96)},
        {"format 3", Header(6, 3, 1, 96)},
        {"division 0", Cat({Header(6, 0, 1, 0), TrackChunk(4, note)})},
        {"SMPTE without ticks per frame", Cat({Header(6, 0, 1, 0xE700), TrackChunk(4, note)})},
        {"header length beyond the file", Cat({Header(0xFFFFFFF0, 0, 1, 96), TrackChunk(4, note)})},
        {"track announced but missing", Cat({Header(6, 1, 2, 96), TrackChunk(4, note)})},
        {"track chunk cut short", Cat({Header(6, 0, 1, 96), TrackChunk(400, note)})},
        {"huge track length", Cat({Header(6, 0, 1, 96), TrackChunk(0xFFFFFFFF, note)})},
        {"event cut by the chunk end",
         Cat({Header(6, 0, 2, 96), TrackChunk(3, note), TrackChunk(0, {})})},
        {"endless delta time", Cat({Header(6, 0, 1, 96), TrackChunk(8, std::vector<uint8_t>(8, 0xFF))})},
        {"five-byte delta time",
         Cat({Header(6, 0, 1, 96), TrackChunk(8, {0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 1})})},
        {"sysex longer than the chunk",
         Cat({Header(6, 0, 1, 96), TrackChunk(6, {0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F})})},
        {"meta longer than the chunk",
         Cat({Header(6, 0, 1, 96), TrackChunk(5, {0x00, 0xFF, 0x01, 0x20, 'a'})})},
        {"short tempo event",
         Cat({Header(6, 0, 1, 96), TrackChunk(6, {0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1})})},
        {"tempo data cut by the chunk end",
         Cat({Header(6, 0, 1, 96), TrackChunk(5, {0x00, 0xFF, 0x51, 0x03, 0x07})})},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Outcome(row.bytes), kUnknown) << row.name;
}

TEST(MidiDamaged, UnknownChunkMayRunPastTheEndWhenNothingFollows)
{
    // The last announced chunk is skipped, not read: nothing beyond the file
    // is touched, and the tracks before it stand.
    const auto bytes = Cat({Header(6, 1, 2, 96),
                            TrackChunk(4, {0x00, 0x90, 60, 100}),
                            {'J', 'U', 'N', 'K', 0x7F, 0xFF, 0xFF, 0xFF, 1, 2}});
    // The junk chunk claims 0x7FFFFFFF bytes and has two, yet loads, whereas a track chunk cut
    // short is refused above.
    EXPECT_EQ(Outcome(bytes), "");
}

TEST(MidiDamaged, RandomDamageIsReadOrRefusedNeverWorse)
{
    std::vector<uint8_t> events;
    // Each pass adds a note-on, a tempo change, a volume controller and a sysex, so damage can hit
    // different event parsers. Channels cycle through all 16, and keys run from 40 to 79, within
    // the data byte range.
    for (int i = 0; i < 40; ++i) {
        events.insert(events.end(), {0x10, static_cast<uint8_t>(0x90 | (i & 15)),
                                     static_cast<uint8_t>(40 + i), 100, 0x00, 0xFF, 0x51, 0x03, 0x07,
                                     0xA1, 0x20, 0x05, 0xB0, 7, 64, 0x00, 0xF0, 0x01, 0xF7});
    }
    const std::vector<uint8_t> good = SmfBuilder(1, 2, 96).Track(events).Track(events).Bytes();
    // If the undamaged file were refused, refusals in the loop would prove nothing, so the test
    // stops here.
    ASSERT_EQ(Outcome(good), "");

    // The fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 random(20261221);
    std::uniform_int_distribution<std::size_t> position(0, good.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = good;
        // Gives 1 to 8 overwrites: round 7 makes eight, round 8 one again. Fewer bytes may really
        // change, since a position can repeat or receive its old value.
        const int flips = 1 + round % 8;
        for (int f = 0; f < flips; ++f)
            bytes[position(random)] = static_cast<uint8_t>(byte(random));
        // Every third round also cuts the file to a length from 0 to one below full size, perhaps
        // removing bytes just damaged.
        if (round % 3 == 0)
            bytes.resize(position(random));
        const std::string outcome = Outcome(bytes);
        EXPECT_TRUE(outcome.empty() || outcome == kUnknown) << outcome;
    }
}

}  // namespace
}  // namespace cadenzo

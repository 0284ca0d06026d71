// The exported project, assembled by the GNU assembler through the Output
// command, linked behind an odd-sized section of a small program that
// names all four labels, and read back from the linked image.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "output_object.h"
#include "output_test_support.h"

namespace cadenzo::test {
namespace {

// Four pointers and one byte: the export's section follows an odd size
// directly (the linker script puts nothing between them).
constexpr char kTestProgram[] = "\t.text\n"
                                "\t.globl _start\n"
                                "_start:\n"
                                "\t.long _TotalMusic\n"
                                "\t.long _PlayData\n"
                                "\t.long _InstrumentLib\n"
                                "\t.long _DrumpInsLib\n"
                                "\t.byte 0x55\n";
// Four longs take 4 x 4 = 16 bytes and the last byte makes 17. The program links at address 0, so
// a label below 17 would lie inside it.
constexpr uint32_t kTestProgramBytes = 17;

// test.o comes first at address 0, which puts its pointers at 0, 4, 8 and 12. Starting at 0 also
// makes an offset in the raw binary equal to a linked address, on which LinkedImage relies.
constexpr char kLinkerScript[] = "ENTRY(_start)\n"
                                 "SECTIONS {\n"
                                 "  .text 0 : { *test.o(.text) *(code) *(.text) }\n"
                                 "}\n";

// Title pointer (4), channel mask (1), a zero byte (1), event count (2), length (4) and stream
// pointer (4) make 16.
constexpr std::size_t kSongEntryBytes = 16;
// Keep the order of the .long lines in kTestProgram: ExpectLabelsNamed compares label i with the
// pointer at address 4 x i.
constexpr std::array<const char*, 4> kLabels = {"_TotalMusic", "_PlayData", "_InstrumentLib",
                                                "_DrumpInsLib"};

// bytes is indexed by linked address, and symbols gives the addresses to start from. Words and
// longs are read big-endian, as the 68000 stores them.
struct LinkedImage {
    std::vector<uint8_t> bytes;
    std::map<std::string, uint32_t> symbols;

    // An address past the end reads as 0, so a wrong pointer shows as a failed comparison instead
    // of a read outside the vector.
    uint8_t Byte(uint32_t a) const { return a < bytes.size() ? bytes[a] : 0; }
    uint16_t Word(uint32_t a) const { return static_cast<uint16_t>(Byte(a) << 8 | Byte(a + 1)); }
    uint32_t Long(uint32_t a) const { return uint32_t{Word(a)} << 16 | Word(a + 2); }
    std::string Text(uint32_t a) const
    {
        std::string s;
        while (a < bytes.size() && bytes[a] != 0)
            s += static_cast<char>(bytes[a++]);
        return s;
    }
};

std::map<std::string, uint32_t> ParseNm(const std::string& text)
{
    std::map<std::string, uint32_t> symbols;
    std::istringstream in(text);
    std::string address, type, name;
    // Takes whitespace-separated triples, so each line of the listing must have an address, a type
    // and a name. Addresses are hexadecimal, hence base 16.
    while (in >> address >> type >> name)
        symbols[name] = static_cast<uint32_t>(std::stoul(address, nullptr, 16));
    return symbols;
}

// Exports the project through the Output command with the real assembler,
// then links and reads back the image.
LinkedImage ExportAndLink(OutputFixture& f)
{
    LinkedImage image;
    fileio_test::scratch_dir work;
    const std::string object = work / "music.obj";
    ToolchainSettings settings;
    settings.assembler = M68K_AS;
    // Success is 1; on failure the last message shown is printed. EXPECT is used because the
    // ASSERT macros return no value and cannot stand in a function that returns an image.
    EXPECT_EQ(OutputMusicObject(*f.doc, object, settings, f.host, f.host), 1)
        << (f.host.messages.empty() ? "" : f.host.messages.back());
    WriteText(work / "test.s", kTestProgram);
    WriteText(work / "link.ld", kLinkerScript);
    // The order matters: the linker reads the test.o of the first step, and objcopy the test.elf
    // of the second. The raw binary has no symbols, so nm reads the ELF file below.
    const std::vector<std::vector<std::string>> steps = {
        {M68K_AS, "-m68000", "-o", work / "test.o", work / "test.s"},
        {M68K_LD, "-T", work / "link.ld", "-o", work / "test.elf", work / "test.o", object},
        {M68K_OBJCOPY, "-O", "binary", work / "test.elf", work / "test.bin"},
    };
    for (const std::vector<std::string>& step : steps) {
        const RunResult run = RunTool(step, work);
        EXPECT_TRUE(run.outcome == kRunExited && run.exit_status == 0) << step[0] << ": " << run.output;
    }
    const RunResult nm = RunTool({M68K_NM, work / "test.elf"}, work);
    image.symbols = ParseNm(nm.output);
    image.bytes = fileio_test::read_bytes(work / "test.bin");
    return image;
}

// The first three fields have no default because DecodeStream fills them, in this order, from an
// event's first word. The others stay 0 when the kind does not carry them.
struct DecodedEvent {
    uint32_t delta, channel, key, kind = 0, index = 0, block = 0, fnumber = 0, volume = 0, pan = 0;
};

// Reads `count` events of a play-data stream back.
std::vector<DecodedEvent> DecodeStream(const LinkedImage& m, uint32_t a, uint32_t count)
{
    std::vector<DecodedEvent> events;
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t w = m.Word(a);
        a += 2;
        // Bits 0-11 are the delta, 12-14 the channel and 15 the key: 0xA005 gives delta 5, channel
        // 2, key 1.
        DecodedEvent e{w & 0xFFFu, w >> 12 & 7u, uint32_t{w} >> 15};
        // A key-off ends after its one word. A key-on has a second word, with the kind in the top
        // two bits.
        if (e.key == 1) {
            const uint16_t x = m.Word(a);
            a += 2;
            e.kind = x >> 14;
            if (e.kind == kKindFmNote) {
                e.index = x & 0x3FFF;
                // An FM note has four more bytes. 0x22, 0x8B give block 0x22 >> 3 = 4 and F-number
                // 2 << 8 | 0x8B = 0x28B. Stepping over all four keeps the next event aligned.
                e.block = m.Byte(a) >> 3;
                e.fnumber = (m.Byte(a) & 7u) << 8 | m.Byte(a + 1);
                e.volume = m.Byte(a + 2);
                e.pan = m.Byte(a + 3);
                a += 4;
            } else if (e.kind == kKindDrum) {
                e.index = x & 0x3FFF;
            } else {
                // A frequency change packs its pitch into the second word itself: 0xA28B gives
                // kind 2, block 4 and F-number 0x28B, with nothing after it.
                e.block = x >> 11 & 7u;
                e.fnumber = (x >> 8 & 7u) << 8 | (x & 0xFFu);
            }
        }
        events.push_back(e);
    }
    return events;
}

// Compares just the fields that the event's kind writes to the stream, since the others cannot be
// read back from it.
void ExpectSameEvent(const DecodedEvent& d, const MusicEvent& e, std::size_t n)
{
    SCOPED_TRACE("event " + std::to_string(n));
    EXPECT_EQ(d.delta, e.delta);
    EXPECT_EQ(d.channel, e.channel);
    EXPECT_EQ(d.key, e.key);
    if (e.key == 0)
        return;
    EXPECT_EQ(d.kind, e.kind);
    if (e.kind == kKindFmNote || e.kind == kKindDrum) {
        EXPECT_EQ(d.index, e.index);
    }
    if (e.kind == kKindFmNote || e.kind == kKindFrequency) {
        EXPECT_EQ(d.block, e.block);
        EXPECT_EQ(d.fnumber, e.fnumber);
    }
    if (e.kind == kKindFmNote) {
        EXPECT_EQ(d.volume, e.volume);
        EXPECT_EQ(d.pan, e.pan);
    }
}

void ExpectSongs(const LinkedImage& m, const CCadenzoDoc& doc)
{
    const uint32_t table = m.symbols.at("_PlayData");
    ASSERT_EQ(m.Word(m.symbols.at("_TotalMusic")), doc.GetFileCount());
    for (uint32_t i = 0; i < doc.GetFileCount(); ++i) {
        SCOPED_TRACE("song " + std::to_string(i));
        const uint32_t entry = table + kSongEntryBytes * i;
        std::string path;
        doc.GetFilePath(path, static_cast<int>(i));
        // For a path without a slash, npos + 1 wraps to 0 and the whole path is the title.
        EXPECT_EQ(m.Text(m.Long(entry)), path.substr(path.find_last_of('/') + 1));
        EXPECT_EQ(m.Long(entry) % 2, 0u);
        EXPECT_EQ(m.Byte(entry + 4), doc.GetChannelMask(static_cast<int>(i)));
        EXPECT_EQ(m.Byte(entry + 5), 0);
        // value() needs a song, so this helper suits projects in which each file converted to one.
        const ConvertedSong song = doc.CopySong(static_cast<int>(i)).value();
        EXPECT_EQ(m.Word(entry + 6), song.EventCount());
        // The player's length field keeps its unit: (ticks x 20) >> 4.
        EXPECT_EQ(m.Long(entry + 8), song.tick_count * 20 >> 4);
        const std::vector<DecodedEvent> events = DecodeStream(m, m.Long(entry + 12), song.EventCount());
        for (std::size_t n = 0; n < events.size(); ++n)
            ExpectSameEvent(events[n], song.events[n], n);
    }
}

void ExpectInstruments(const LinkedImage& m, const CCadenzoDoc& doc)
{
    const std::vector<InstrumentRecord> table = doc.CopyInstrumentTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE("instrument " + std::to_string(i));
        // An entry takes 4 bytes for the voice and 6 for each of four operators: 4 + 4 x 6 = 28.
        const uint32_t a = m.symbols.at("_InstrumentLib") + 28 * static_cast<uint32_t>(i);
        const std::array<uint8_t, kInstrumentBytes>& r = table[i].bytes;
        const FmVoice v = GetVoice(table[i]);
        EXPECT_EQ(m.Byte(a), v.export_value);
        EXPECT_EQ(m.Byte(a + 1), (r[1] & 3) << 6 | v.fb << 3 | v.alg);
        EXPECT_EQ(m.Byte(a + 2) >> 7, v.left);
        EXPECT_EQ(m.Byte(a + 2) >> 6 & 1, v.right);
        EXPECT_EQ(m.Byte(a + 2) >> 4 & 3, v.ams);
        EXPECT_EQ(m.Byte(a + 2) >> 3 & 1, r[2] >> 4 & 1);
        EXPECT_EQ(m.Byte(a + 2) & 7, v.fms);
        EXPECT_EQ(m.Byte(a + 3), 0);
        for (int k = 0; k < kOperators; ++k) {
            const FmOperator& op = v.op[static_cast<std::size_t>(k)];
            const uint8_t* rb =
                r.data() + kOperatorOffset + kOperatorStride * static_cast<std::size_t>(k);
            // The last operator takes bytes 22 to 27 of the entry. The operator's ssg value has no
            // place in these six bytes.
            const uint32_t o = a + 4 + 6 * static_cast<uint32_t>(k);
            EXPECT_EQ(m.Byte(o), (rb[0] & 1) << 7 | op.dt << 4 | op.mul);
            EXPECT_EQ(m.Byte(o + 1), (rb[1] & 1) << 7 | op.tl);
            EXPECT_EQ(m.Byte(o + 2), op.ks << 6 | (rb[2] >> 2 & 1) << 5 | op.ar);
            EXPECT_EQ(m.Byte(o + 3), op.am << 7 | (rb[3] >> 1 & 3) << 5 | op.d1r);
            EXPECT_EQ(m.Byte(o + 4), op.d2r);
            EXPECT_EQ(m.Byte(o + 5), op.sl << 4 | op.rr);
        }
    }
}

// Returns the sample address of each drum.
std::vector<uint32_t> ExpectDrums(const LinkedImage& m, const CCadenzoDoc& doc)
{
    std::vector<uint32_t> pointers;
    const std::vector<uint8_t> drums = doc.CopyDrumList();
    for (std::size_t d = 0; d < drums.size(); ++d) {
        SCOPED_TRACE("drum " + std::to_string(d));
        // The table holds one 4-byte pointer per drum, in list order. Each leads to a word with
        // the sample count, and the samples follow at p + 2.
        const uint32_t p = m.Long(m.symbols.at("_DrumpInsLib") + 4 * static_cast<uint32_t>(d));
        pointers.push_back(p);
        EXPECT_EQ(p % 2, 0u);
        const ExportDrumSample sample = doc.LoadExportDrum(drums[d]);
        EXPECT_EQ(m.Word(p), sample.sample_count);
        const std::vector<uint8_t> data(m.bytes.begin() + p + 2,
                                        m.bytes.begin() + p + 2 + sample.sample_count);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), sample.samples.begin()));
    }
    return pointers;
}

void ExpectLabelsNamed(const LinkedImage& m)
{
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
        // Checked before at(), which would throw for a missing label. ASSERT leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(m.symbols.count(kLabels[i])) << kLabels[i];
        const uint32_t address = m.symbols.at(kLabels[i]);
        EXPECT_GE(address, kTestProgramBytes);
        // The program ends at the odd address 17, so the first label can be no lower than 18.
        EXPECT_EQ(address % 2, 0u) << kLabels[i];
        EXPECT_EQ(m.Long(4 * static_cast<uint32_t>(i)), address) << kLabels[i];
    }
}

TEST(ExportLink, ProjectReadsBackFromTheLinkedImage)
{
    OutputFixture f;
    const InstrumentRecord a = TestInstrument(1), b = TestInstrument(2, true),
                           c = TestInstrument(3, true), d = TestInstrument(4);
    // Some values fill their fields: delta 4095 takes all 12 bits, F-number 0x7FF all 11 and block
    // 7 all three.
    f.AddSong("abc.mid",
              ScriptedSong({Note(0, 0, a, 4, 0x28B, 100), Frequency(5, 0, 3, 0x123),
                            Note(0, 3, b, 7, 0x7FF, 127, kPanRight), KeyOff(9, 0), Drum(0, 36),
                            Drum(4, 41), Drum(4, 43), Drum(4, 35), KeyOff(4095, 3)},
                           300));
    f.AddSong("abcd.mid", ScriptedSong({Note(2, 4, a, 1, 0x100), Note(0, 1, c, 0, 1, 0, kPanLeft),
                                        Drum(1, 41), KeyOff(7, 4), KeyOff(0, 1)},
                                       1000));
    f.AddSong("s.gym", ScriptedSong({Note(3, 5, d, 2, 0x400, 64)}, 7));
    f.doc->ConvertAll();
    // Only song 1 gets a mask of its own, so entries that mixed up their songs would differ. The
    // counts below must hold after both conversions.
    f.doc->SetChannelMask(1, 0x15);
    f.doc->ConvertAll();
    // Record a and note 41 occur in two songs yet count once, leaving records a to d and notes 36,
    // 41, 43 and 35.
    ASSERT_EQ(f.doc->GetInstrumentCount(), 4u);
    ASSERT_EQ(f.doc->GetDrumCount(), 4u);

    const LinkedImage m = ExportAndLink(f);
    ASSERT_FALSE(m.bytes.empty());
    ExpectLabelsNamed(m);
    ExpectSongs(m, *f.doc);
    ExpectInstruments(m, *f.doc);
    const std::vector<uint32_t> drums = ExpectDrums(m, *f.doc);
    // Notes 41 and 43 play the same sample file: one copy, named by both.
    ASSERT_EQ(drums.size(), 4u);
    EXPECT_EQ(drums[1], drums[2]);
    EXPECT_NE(drums[0], drums[3]);
    EXPECT_NE(drums[0], drums[1]);
}

// kTestProgram names _DrumpInsLib, so the link succeeds only if the export defines that label even
// with an empty table behind it.
TEST(ExportLink, ProjectWithoutDrumsStillLinksItsDrumTable)
{
    OutputFixture f;
    f.AddSong("quiet.mid", ScriptedSong({Note(0, 2, TestInstrument(5), 3, 0x200), KeyOff(10, 2)}, 20));
    f.doc->ConvertAll();
    ASSERT_EQ(f.doc->GetDrumCount(), 0u);
    const LinkedImage m = ExportAndLink(f);
    ExpectLabelsNamed(m);
    ExpectSongs(m, *f.doc);
}

// Nothing but word data: the section must still start on a word boundary.
TEST(ExportLink, EmptyProjectKeepsItsLabelsOnWordBoundaries)
{
    OutputFixture f;
    const LinkedImage m = ExportAndLink(f);
    ExpectLabelsNamed(m);
    EXPECT_EQ(m.Word(m.symbols.at("_TotalMusic")), 0);
}

TEST(ExportLink, LabelsOfMoreThanAThousandSongsGrowToFourDigits)
{
    OutputFixture f;
    constexpr int kSongs = 1001;
    // Each song is a single key-off whose delta is its own number, with the channel cycling
    // through 0 to 5, so neighbouring streams differ and a shifted pointer shows.
    for (int i = 0; i < kSongs; ++i) {
        f.AddSong("song" + std::to_string(i) + ".mid",
                  ScriptedSong({KeyOff(static_cast<uint32_t>(i % 4096), static_cast<uint8_t>(i % 6))},
                               static_cast<uint32_t>(i)));
    }
    f.doc->ConvertAll();
    const LinkedImage m = ExportAndLink(f);
    for (const char* label : {"Title_999", "Title_1000", "PlayData999", "PlayData1000"}) {
        EXPECT_TRUE(m.symbols.count(label)) << label;
    }
    ExpectLabelsNamed(m);
    ExpectSongs(m, *f.doc);
    // Entry 1000 lies 16000 bytes into the table. Its pointer must match the four-digit label,
    // which ties the label to the right song and not merely to the symbol list.
    EXPECT_EQ(m.Long(m.symbols.at("_PlayData") + kSongEntryBytes * 1000), m.symbols.at("Title_1000"));
}

}  // namespace
}  // namespace cadenzo::test

// The generated source text and the play-data streams.
#include <gtest/gtest.h>

#include <sstream>

#include "build_music_exception.h"
#include "music_source.h"
#include "play_data.h"
#include "output_test_support.h"

namespace cadenzo::test {
namespace {

// Puts a carriage return before each line feed. The input must have bare line feeds, since an
// existing CR LF pair would gain a second carriage return.
std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string Source(const CCadenzoDoc& doc)
{
    std::ostringstream out;
    WriteMusicSource(doc, out);
    return out.str();
}

// Where GNU as in MRI mode needs the generated text to differ from the
// source as designed for the Microtec assembler: each line added, the line
// it follows, and why.
struct GnuAsChange {
    const char* after;
    const char* added;
    const char* reason;
};
constexpr GnuAsChange kGnuAsChanges[] = {
    {"\t\tSECTION\t\tcode,,C\t\t\t\t; CODE SECTION\n", "\t\tEVEN\n",
     "GNU as gives a section of word data byte alignment, so a linker may place it, and every "
     "label, at an odd address after an odd-sized section; EVEN makes it word-aligned"},
};

// Inserts each addition after the first occurrence of its line. The patterns end in a bare line
// feed, so this has to run before Crlf.
std::string WithGnuAsChanges(std::string text)
{
    for (const GnuAsChange& c : kGnuAsChanges) {
        const std::size_t at = text.find(c.after);
        // A pattern that is not found fails the test and is skipped, because insert would throw on
        // a position computed from npos.
        if (at == std::string::npos) {
            ADD_FAILURE() << "no line " << c.after;
            continue;
        }
        text.insert(at + std::string(c.after).size(), c.added);
    }
    return text;
}

// Every field differs from its neighbours, so a swapped field shows.
InstrumentRecord GoldenInstrument()
{
    FmVoice v;
    v.export_value = 3;
    v.alg = 7;
    v.fb = 5;
    v.fms = 2;
    v.ams = 1;
    v.left = 1;
    v.right = 0;
    // The values can be followed into the expected text. For k = 1, dt 1 and mul 2 give $12, tl 11
    // gives $0B, ks 1 and ar 30 give $5E, am 1 and d1r 3 give $83, d2r gives $04, and sl 6 and rr
    // 5 give $65.
    for (uint8_t k = 0; k < kOperators; ++k) {
        FmOperator& op = v.op[k];
        op.mul = static_cast<uint8_t>(k + 1);
        op.dt = k;
        op.tl = static_cast<uint8_t>(10 * k + 1);
        op.ar = static_cast<uint8_t>(31 - k);
        op.ks = k;
        op.d1r = static_cast<uint8_t>(k + 2);
        op.am = k & 1;
        op.d2r = static_cast<uint8_t>(k + 3);
        op.rr = static_cast<uint8_t>(k + 4);
        op.sl = static_cast<uint8_t>(k + 5);
        // Set although the exported operator has no byte for it, so the expected text also shows
        // that it is left out.
        op.ssg = 8;
    }
    return MakeInstrument(v);
}

TEST(ExportSource, SmallProjectIsWrittenLineForLine)
{
    OutputFixture f;
    f.AddSong("abc.mid", ScriptedSong({Note(0, 0, GoldenInstrument(), 4, 0x28B, 100),
                                       Frequency(5, 2, 4, 0x28B), KeyOff(3, 0)},
                                      50));
    f.doc->ConvertAll();
    // The stream has 8 bytes for the note, 4 for the frequency change and 2 for the key-off, which
    // is the 14 in its comment. The length is 50 x 20 >> 4 = 62, or $3E. The text uses bare line
    // feeds, which are converted at the comparison.
    const std::string expected =
        (";=====================================================\n"
         ";\t\tCadenzo: music data for the console's sound driver\n"
         ";\t\tAuthor:  Brannik\n"
         ";\t\tE-mail:  cadenzo@example.mk\n"
         ";\t\tWeb:     http://example.mk/\n"
         ";=====================================================\n"
         "\t\tOPT\t\t\tCASE\t\t\t\t; //打开大小写识别。\n"
         "\t\tSECTION\t\tcode,,C\t\t\t\t; CODE SECTION\n"
         "\t\tXDEF\t\t_TotalMusic\t\t\t; 音乐数据\n"
         "\t\tXDEF\t\t_PlayData\t\t\t; 音乐演播数据。\n"
         "\t\tXDEF\t\t_InstrumentLib\t\t; FM音色库。\n"
         "\t\tXDEF\t\t_DrumpInsLib\t\t; 鼓音色库。\n"
         ";=====================================================\n"
         "_TotalMusic:\n"
         "\t\tDC.W\t$0001\t\t\t;音乐文件个数。\n"
         ";=====================================================\n"
         "Title_000:\n"
         "\t\tDC.B\t$61,$62,$63,$2E,$6D,$69,$64,$00\n"
         ";-----------------------------------------------------\n"
         "_PlayData:\n"
         "\t\tDC.L\tTitle_000\t\n"
         "\t\tDC.B\t$3F,$00 \n"
         "\t\tDC.W\t$0003 \n"
         "\t\tDC.L\t$0000003E \n"
         "\t\tDC.L\tPlayData000 ;指向播放数据流\n"
         ";-----------------------------------------------------\n"
         "PlayData000: \t;DataSize: 14 Bytes\n"
         "\t\tDC.B\t$80,$00,$00,$00,$22,$8B,$64,$C0,$A0,$05,$A2,$8B,$00,$03\n"
         ";-----------------------------------------------------\n"
         "_InstrumentLib:\n"
         "\t\tDC.B\t$03,$2F,$92,$00\n"
         "\t\tDC.B\t$01,$01,$1F,$02,$03,$54\n"
         "\t\tDC.B\t$12,$0B,$5E,$83,$04,$65\n"
         "\t\tDC.B\t$23,$15,$9D,$04,$05,$76\n"
         "\t\tDC.B\t$34,$1F,$DC,$85,$06,$87\n"
         // Defined although the project has no drums, so a program naming it links.
         ";-----------------------------------------------------\n"
         "_DrumpInsLib:\n"
         ";-----------------------------------------------------\n"
         ";=====================================================\n"
         "\t\tEND\n");
    EXPECT_EQ(Source(*f.doc), Crlf(WithGnuAsChanges(expected)));
}

// A title is its characters and a zero, padded to an even size: 8 + 1 becomes 10 bytes, and 20 + 1
// becomes 22, split into lines of 16 and 6.
TEST(ExportSource, TitlesAreEvenAndLongListsWrapAtSixteenBytes)
{
    OutputFixture f;
    f.AddSong("abcd.mid", ScriptedSong({KeyOff(1, 0)}, 1));              // 8 characters
    f.AddSong("0123456789abcdef.gym", ScriptedSong({KeyOff(1, 0)}, 1));  // 20 characters
    // A converter that returns no song still leaves the file in the project, so it keeps its
    // number and a table entry.
    f.AddSong("silent.mid", [](ConversionContext&) { return std::nullopt; });
    f.doc->ConvertAll();
    const std::string text = Source(*f.doc);
    EXPECT_NE(text.find("Title_000:\r\n\t\tDC.B\t$61,$62,$63,$64,$2E,$6D,$69,$64,$00,$00\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("Title_001:\r\n\t\tDC.B\t$30,$31,$32,$33,$34,$35,$36,$37,$38,$39,$61,$62,"
                        "$63,$64,$65,$66\r\n\t\tDC.B\t$2E,$67,$79,$6D,$00,$00\r\n"),
              std::string::npos);
    // No instrument: the label runs straight into the next line.
    EXPECT_NE(text.find("_InstrumentLib:;----"), std::string::npos);
    // Streams after the first are followed by one more line end.
    EXPECT_NE(text.find("PlayData001: \t;DataSize: 2 Bytes\r\n\t\tDC.B\t$00,$01\r\n\r\n"),
              std::string::npos);
    // A file that made no song is an empty one.
    EXPECT_NE(text.find("\t\tDC.L\tTitle_002\t\r\n\t\tDC.B\t$3F,$00 \r\n\t\tDC.W\t$0000 \r\n"
                        "\t\tDC.L\t$00000000 \r\n"),
              std::string::npos);
    EXPECT_NE(text.find("PlayData002: \t;DataSize: 0 Bytes\r\n\r\n;----"), std::string::npos);
}

TEST(ExportSource, SongTooLargeForItsFieldsIsRefusedBeforeAnythingIsWritten)
{
    OutputFixture f;
    // One event more than a stream may have, 65536 in all. The count is exported as a 16-bit word,
    // which ends at 65535.
    std::vector<SongStep> steps(kStreamMaxEvents + 1, KeyOff(1, 0));
    f.AddSong("long.mid", ScriptedSong(std::move(steps), 10));
    f.doc->ConvertAll();
    // Makes sure that the conversion itself accepts the song, so the refusal below comes from
    // WriteMusicSource.
    ASSERT_EQ(f.doc->GetEventCount(0), static_cast<int32_t>(kStreamMaxEvents + 1));
    std::ostringstream out;
    try {
        WriteMusicSource(*f.doc, out);
        FAIL() << "a song of 65536 events was written";
    } catch (const CBuildMusicException& e) {
        // The message must contain the full path, so the user can tell which song of the project
        // is too long.
        EXPECT_NE(e.Text().find(f.dir / "long.mid"), std::string::npos) << e.Text();
    }
    // The size check has to run before the header is written; otherwise a refused export would
    // leave a partial source behind.
    EXPECT_TRUE(out.str().empty());
}

TEST(ExportStream, EventsFitTheirFieldsOrAreRefused)
{
    // Builds a song of one key-on event, lets the caller change the event, and asks whether it
    // fits. A case that does not set kind is an FM note.
    const auto with = [](auto change) {
        MusicEvent e;
        e.key = 1;
        change(e);
        ConvertedSong song;
        song.events.push_back(e);
        return SongFitsStream(song);
    };
    // The largest values that fit: a 12-bit delta, a 3-bit channel and a 14-bit index. The cases
    // below go one past a single limit each.
    EXPECT_TRUE(with([](MusicEvent& e) { e.delta = kMaxEventDelta, e.channel = 7, e.index = 0x3FFF; }));
    EXPECT_FALSE(with([](MusicEvent& e) { e.delta = kMaxEventDelta + 1; }));
    EXPECT_FALSE(with([](MusicEvent& e) { e.channel = 8; }));
    EXPECT_FALSE(with([](MusicEvent& e) { e.index = 0x4000; }));
    EXPECT_FALSE(with([](MusicEvent& e) { e.kind = kKindDrum, e.index = 0x4000; }));
    // The pitch of a frequency change has 11 bits for the F-number and 3 for the block, so 0x800
    // and 8 are the first values refused.
    EXPECT_FALSE(with([](MusicEvent& e) { e.kind = kKindFrequency, e.fnumber = 0x800; }));
    EXPECT_FALSE(with([](MusicEvent& e) { e.kind = kKindFrequency, e.block = 8; }));
}

TEST(ExportStream, EachKindHasItsBytes)
{
    MusicEvent note;
    note.key = 1, note.channel = 3, note.delta = 0x123, note.index = 0x2ABC;
    note.block = 6, note.fnumber = 0x5A5, note.volume = 0x40, note.pan = kPanLeft;
    MusicEvent drum;
    drum.key = 1, drum.kind = kKindDrum, drum.channel = 5, drum.delta = 7, drum.index = 0x12;
    MusicEvent frequency;
    frequency.key = 1, frequency.kind = kKindFrequency, frequency.channel = 2, frequency.delta = 5;
    frequency.block = 4, frequency.fnumber = 0x28B;
    // The note's first word is key 1 << 15 | channel 3 << 12 | delta 0x123 = 0xB123. Its pitch
    // byte is block 6 << 3 | 5 = 0x35, followed by 0xA5. The drum's second word is kind 1 << 14 |
    // 0x12 = 0x4012. The key-off leaves bit 15 clear: 4 << 12 | 0xFFF = 0x4FFF.
    const struct {
        const char* name;
        MusicEvent event;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"note", note, {0xB1, 0x23, 0x2A, 0xBC, 0x35, 0xA5, 0x40, 0x80}},
        {"drum", drum, {0xD0, 0x07, 0x40, 0x12}},
        {"frequency", frequency, {0xA0, 0x05, 0xA2, 0x8B}},
        {"key-off", MakeKeyOff(0xFFF, 4), {0x4F, 0xFF}},
    };
    for (const auto& c : cases) {
        ConvertedSong song;
        song.events.push_back(c.event);
        EXPECT_EQ(BuildPlayData(song).Bytes(), c.bytes) << c.name;
    }
}

}  // namespace
}  // namespace cadenzo::test

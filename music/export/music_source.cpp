/*
 * Turns a project into one assembler text. WriteMusicSource first gathers the songs and drums,
 * whose checks can throw, and then lets the Write functions append their sections to a single
 * SourceText. The sections refer to each other by numbered labels, so a song's or drum's index
 * must mean the same in each of them. The finished text reaches the stream in one step at the end.
 */
#include "music_source.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "build_music_exception.h"
#include "format_text.h"
#include "export_texts.h"
#include "play_data.h"
#include "source_text.h"

namespace cadenzo {

namespace {

// The song table's count is a 16-bit word.
constexpr uint32_t kMaxSongs = 0xFFFF;
constexpr uint64_t kMaxLength = 0xFFFFFFFF;
constexpr uint32_t kPlayTimeUnit = 20;
constexpr unsigned kLengthShift = 4;
constexpr int kDrumPointersPerLine = 4;
// An odd sample count is evened out with one byte of the silent tail.
constexpr uint8_t kSamplePad = kExportSilence;

constexpr char kEqualsLine[] = ";=====================================================\n";
constexpr char kDashLine[] = ";-----------------------------------------------------\n";

struct SongExport {
    std::string title;  // the file's name and extension
    uint8_t channel_mask = 0;
    ConvertedSong song;
};

// One distinct sample with the drums that use it. A group is created with its first drum, so
// members is not empty.
struct DrumGroup {
    ExportDrumSample sample;
    std::vector<std::size_t> members;  // drum-list indices, in list order
};

std::string LastComponent(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every song, checked against the fields it must fit before anything is
// written: a song too large is refused, never cut short.
std::vector<SongExport> CollectSongs(const CCadenzoDoc& doc)
{
    // Checked first, because the count must fit the word in WriteHeader and the cast to int below
    // relies on it.
    if (doc.GetFileCount() > kMaxSongs)
        throw CBuildMusicException(texts::kTooManyFiles);
    std::vector<SongExport> songs(doc.GetFileCount());
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const int index = static_cast<int>(i);
        std::string path;
        doc.GetFilePath(path, index);
        songs[i].title = LastComponent(path);
        songs[i].channel_mask = doc.GetChannelMask(index);
        songs[i].song = doc.CopySong(index).value_or(ConvertedSong{});
        // The product is taken in 64 bits because 32 bits would wrap and pass: 214748364 ticks
        // give 4294967280 and fit, while 214748365 give 4294967300 and are refused.
        if (!SongFitsStream(songs[i].song) ||
            uint64_t{songs[i].song.tick_count} * kPlayTimeUnit > kMaxLength) {
            throw CBuildMusicException(FormatText(texts::kSongTooLarge, path));
        }
    }
    return songs;
}

// Compares only the first sample_count bytes. A sample holding fewer bytes than its count matches
// nothing, which keeps std::equal inside both vectors.
bool SameSample(const ExportDrumSample& a, const ExportDrumSample& b)
{
    if (a.sample_count != b.sample_count)
        return false;
    const std::size_t n = a.sample_count;
    if (a.samples.size() < n || b.samples.size() < n)
        return false;
    return std::equal(a.samples.begin(), a.samples.begin() + static_cast<std::ptrdiff_t>(n),
                      b.samples.begin());
}

// Drums whose samples are identical share one copy of the data.
std::vector<DrumGroup> GroupDrums(const CCadenzoDoc& doc)
{
    // Groups stand in order of first use. With drums 0 and 2 alike and drum 1 different, the
    // groups are {0, 2} and {1}.
    std::vector<DrumGroup> groups;
    const std::vector<uint8_t> drums = doc.CopyDrumList();
    for (std::size_t d = 0; d < drums.size(); ++d) {
        ExportDrumSample sample = doc.LoadExportDrum(drums[d]);
        // Points into groups, so it has to be used before a push_back can move the elements.
        DrumGroup* found = nullptr;
        for (DrumGroup& g : groups) {
            if (SameSample(g.sample, sample)) {
                found = &g;
                break;
            }
        }
        if (found != nullptr) {
            found->members.push_back(d);
        } else {
            groups.push_back(DrumGroup{std::move(sample), {d}});
        }
    }
    return groups;
}

void WriteBanner(SourceText& t)
{
    t.Put(kEqualsLine);
    t.Put(";\t\tCadenzo: music data for the console's sound driver\n");
    t.Put(";\t\tAuthor:  Brannik\n");
    t.Put(";\t\tE-mail:  cadenzo@example.mk\n");
    t.Put(";\t\tWeb:     http://example.mk/\n");
    t.Put(kEqualsLine);
}

void WriteHeader(SourceText& t, std::size_t songs)
{
    t.Put("\t\tOPT\t\t\tCASE\t\t\t\t; //打开大小写识别。\n");
    t.Put("\t\tSECTION\t\tcode,,C\t\t\t\t; CODE SECTION\n");
    // GNU as gives the section byte alignment; a linker could then place it,
    // and every label, at an odd address, where the 68000 cannot read words.
    t.Put("\t\tEVEN\n");
    t.Put("\t\tXDEF\t\t_TotalMusic\t\t\t; 音乐数据\n");
    t.Put("\t\tXDEF\t\t_PlayData\t\t\t; 音乐演播数据。\n");
    t.Put("\t\tXDEF\t\t_InstrumentLib\t\t; FM音色库。\n");
    t.Put("\t\tXDEF\t\t_DrumpInsLib\t\t; 鼓音色库。\n");
    t.Put(kEqualsLine);
    t.Put("_TotalMusic:\n");
    t.Print("\t\tDC.W\t$%04X\t\t\t;音乐文件个数。\n", static_cast<unsigned>(songs));
    t.Put(kEqualsLine);
}

// Each title is NUL-terminated and padded to an even length, so whatever
// follows stays on a word boundary.
void WriteTitles(SourceText& t, const std::vector<SongExport>& songs)
{
    for (std::size_t i = 0; i < songs.size(); ++i) {
        // Titles go out as hex bytes, so quotes or non-ASCII characters in a file name need no
        // escaping. With its NUL, "a.mid" fills 6 bytes and needs no pad, while "ab.mid" takes 7
        // and is padded to 8.
        std::vector<uint8_t> bytes(songs[i].title.begin(), songs[i].title.end());
        bytes.push_back(0);
        if (bytes.size() % 2 != 0)
            bytes.push_back(0);
        t.Print("Title_%03zu:", i);
        t.ByteList(bytes.data(), bytes.size());
        t.Put("\n");
    }
}

// An entry takes 16 bytes: title pointer 4, channel mask with a zero byte 2, event count 2, length
// 4 and stream pointer 4. The zero byte keeps the fields after it on even addresses.
void WriteSongTable(SourceText& t, const std::vector<SongExport>& songs)
{
    t.Put(kDashLine);
    t.Put("_PlayData:\n");
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const ConvertedSong& song = songs[i].song;
        t.Print("\t\tDC.L\tTitle_%03zu\t\n", i);
        t.Print("\t\tDC.B\t$%02X,$00 \n", songs[i].channel_mask);
        t.Print("\t\tDC.W\t$%04X \n", song.EventCount());
        // For 100 ticks this is 2000 shifted right by 4, which gives 125 or $0000007D.
        // CollectSongs has bounded the product, so the cast loses nothing.
        t.Print("\t\tDC.L\t$%08X \n",
                static_cast<unsigned>((uint64_t{song.tick_count} * kPlayTimeUnit) >> kLengthShift));
        t.Print("\t\tDC.L\tPlayData%03zu ;指向播放数据流\n", i);
        if (i + 1 < songs.size())
            t.Put("\n");
    }
}

void WriteStreams(SourceText& t, const std::vector<SongExport>& songs)
{
    t.Put(kDashLine);
    for (std::size_t i = 0; i < songs.size(); ++i) {
        // An event takes 2, 4 or 8 bytes, so a stream has an even length and the next label stays
        // word-aligned without padding. A song without events still gets its label, so the table's
        // pointer resolves.
        const CStreamBlk stream = BuildPlayData(songs[i].song);
        t.Print("PlayData%03zu: ", i);
        t.Print("\t;DataSize: %zu Bytes", stream.Size());
        t.ByteList(stream.Bytes().data(), stream.Size());
        t.Put("\n");
        if (i != 0)
            t.Put("\n");
    }
}

void WriteInstruments(SourceText& t, const std::vector<InstrumentRecord>& table)
{
    t.Put(kDashLine);
    t.Put("_InstrumentLib:");
    for (const InstrumentRecord& record : table) {
        const ExportedInstrument b = ExportInstrument(record);
        t.Print("\n\t\tDC.B\t$%02X,", b[0]);
        t.Print("$%02X,", b[1]);
        t.Print("$%02X,$00\n", b[2]);
        for (std::size_t k = 0; k < kOperators; ++k) {
            // Operator k starts at byte 4 + 6k, the layout ExportInstrument fills, so operator 3
            // covers bytes 22 to 27.
            const uint8_t* o = b.data() + 4 + 6 * k;
            t.Print("\t\tDC.B\t$%02X,$%02X,$%02X,$%02X,$%02X,$%02X\n", o[0], o[1], o[2], o[3], o[4],
                    o[5]);
        }
    }
}

void WriteDrumPointers(SourceText& t, std::size_t drums)
{
    t.Put(kDashLine);
    t.Put("_DrumpInsLib:");
    for (std::size_t d = 0; d < drums; ++d) {
        // There is one pointer for each drum, not for each group. Five drums give a line of four
        // pointers and a second line with one.
        t.Put(d % kDrumPointersPerLine == 0 ? "\n\t\tDC.L\t" : ",");
        t.Print("DrumpIns%03zu", d);
    }
    t.Put("\n");
    t.Put(kDashLine);
}

void WriteDrumSamples(SourceText& t, const std::vector<DrumGroup>& groups)
{
    for (const DrumGroup& g : groups) {
        // The labels of all members stand before the single copy of the data, so their pointers
        // lead to the same address.
        for (std::size_t d : g.members)
            t.Print("DrumpIns%03zu:\n", d);
        t.Print("\t\tDC.W\t$%04X", g.sample.sample_count);
        std::vector<uint8_t> bytes(
            g.sample.samples.begin(),
            g.sample.samples.begin() +
                std::min<std::ptrdiff_t>(g.sample.sample_count,
                                         static_cast<std::ptrdiff_t>(g.sample.samples.size())));
        // The pad is not counted in the word above: 5 samples are written with the count $0005 and
        // 6 data bytes.
        if (bytes.size() % 2 != 0)
            bytes.push_back(kSamplePad);
        t.ByteList(bytes.data(), bytes.size());
        t.Put("\n");
    }
}

}  // namespace

void WriteMusicSource(const CCadenzoDoc& doc, std::ostream& out)
{
    const std::vector<SongExport> songs = CollectSongs(doc);
    const std::vector<DrumGroup> drums = GroupDrums(doc);
    SourceText t;
    WriteBanner(t);
    WriteHeader(t, songs.size());
    WriteTitles(t, songs);
    WriteSongTable(t, songs);
    WriteStreams(t, songs);
    WriteInstruments(t, doc.CopyInstrumentTable());
    // The pointer table's label is defined even without drums, so that a
    // program naming it always links.
    WriteDrumPointers(t, doc.GetDrumCount());
    WriteDrumSamples(t, drums);
    t.Put(kEqualsLine);
    t.Put("\t\tEND\n");
    out << t.Text();
}

}  // namespace cadenzo

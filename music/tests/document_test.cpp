/*
 * Tests the document's file list, the settings kept for each file and the songs converted from
 * them. The fake converters answer with a scripted song for a path or with none, and they log
 * their calls, so a test can tell whether an operation ran the pipeline. Files are first added
 * without converting, and ConvertAll then fills in the songs that the queries and the play block
 * read. Many checks depend on which file is current: adding selects the new file, and the index -1
 * stands for the current one.
 */
#include <gtest/gtest.h>

#include "cadenzo_doc.h"
#include "format_text.h"
#include "music_texts.h"
#include "project_file.h"
#include "test_support.h"

namespace cadenzo {
namespace {

using test::DocFixture;

// Each round starts with a fresh string, so an index that was refused could not repeat the path
// before it.
std::vector<std::string> Paths(const CCadenzoDoc& doc)
{
    std::vector<std::string> paths;
    for (uint32_t i = 0; i < doc.GetFileCount(); ++i) {
        std::string path;
        doc.GetFilePath(path, static_cast<int>(i));
        paths.push_back(path);
    }
    return paths;
}

class DocumentTest : public ::testing::Test, public DocFixture {
protected:
    // The assertion leaves only this helper, not the test that called it, but the failure is still
    // recorded. Passing 0 keeps the pipeline from running, so the converters' log stays empty.
    void AddAll(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths)
            ASSERT_EQ(doc->AddMusicFile(path, 0), 1) << path;
    }
};

TEST_F(DocumentTest, AddsNewFilesWithDefaultSettingsAndRefusesRepeats)
{
    AddAll({"/m/a.mid", "/m/A.mid"});  // case matters: two files
    EXPECT_EQ(doc->GetCurrentFile(), 1);
    EXPECT_EQ(doc->GetPolyphony(1), 3);
    EXPECT_EQ(doc->GetChannelMask(1), 0x3F);

    // Asks for conversion with the 1, yet a repeat must not convert. It returns 0 and only selects
    // the entry already listed.
    EXPECT_EQ(doc->AddMusicFile("/m/a.mid", 1), 0);
    EXPECT_EQ(doc->GetFileCount(), 2u);
    EXPECT_EQ(doc->GetCurrentFile(), 0);  // the listed file became current
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(converters.calls.empty());  // neither add converted anything
}

TEST_F(DocumentTest, RefusesAPathTooLongForItsRecordWithAMessage)
{
    // The slash and 258 letters make 259 characters, the longest path accepted. One more character
    // is refused with a message, and the list stays as it was.
    const std::string longest = "/" + std::string(258, 'p');
    const std::string too_long = longest + "q";
    EXPECT_EQ(doc->AddMusicFile(longest, 0), 1);
    EXPECT_EQ(doc->AddMusicFile(too_long, 0), 0);
    EXPECT_EQ(Paths(*doc), std::vector<std::string>{longest});
    EXPECT_EQ(host.messages, std::vector<std::string>{FormatText(texts::kPathTooLong, too_long)});
}

TEST_F(DocumentTest, AddWithConvertRunsThePipeline)
{
    converters.scripts["/m/a.mid"] = test::NoteSong(1, 10);
    EXPECT_EQ(doc->AddMusicFile("/m/a.mid", 1), 1);
    EXPECT_EQ(doc->GetEventCount(0), 1);
}

TEST_F(DocumentTest, DeleteKeepsTheIndexOrFollowsTheEndOfTheList)
{
    // The index stays put unless it now lies past the end. With three files and the last one
    // current, two are left, so index 2 becomes 1.
    const struct {
        int current;
        std::vector<std::string> left;
        int new_current;
    } cases[] = {
        {0, {"b", "c"}, 0},  // the index now names the next file
        {1, {"a", "c"}, 1},
        {2, {"a", "b"}, 1},  // the last was current: the new last is
    };
    for (const auto& c : cases) {
        // Deleting changes the list, so each case builds its own document with all three files.
        DocFixture f;
        for (const char* p : {"a", "b", "c"})
            f.doc->AddMusicFile(p, 0);
        f.doc->SetCurrentFile(c.current);
        EXPECT_EQ(f.doc->DeleteMusicFile(), 1);
        EXPECT_EQ(Paths(*f.doc), c.left) << c.current;
        EXPECT_EQ(f.doc->GetCurrentFile(), c.new_current) << c.current;
        EXPECT_EQ(f.converters.calls.front(), "gym converter") << "files remain: pipeline runs";
    }
}

TEST_F(DocumentTest, DeletingTheOnlyFileEmptiesTheListWithoutConverting)
{
    // With nothing listed, deleting returns 0. The same holds again at the end, after the only
    // file is gone.
    EXPECT_EQ(doc->DeleteMusicFile(), 0);
    AddAll({"only.mid"});
    EXPECT_EQ(doc->DeleteMusicFile(), 1);
    EXPECT_EQ(doc->GetFileCount(), 0u);
    EXPECT_EQ(doc->GetCurrentFile(), 0);
    EXPECT_TRUE(converters.calls.empty());
    EXPECT_EQ(doc->DeleteMusicFile(), 0);
}

TEST_F(DocumentTest, MovesCarryTheirSongsAndStopAtTheEnds)
{
    // The songs differ in event count, one against two, so the counts show whether a song moved
    // together with its path.
    converters.scripts["a.mid"] = test::NoteSong(1, 10);
    converters.scripts["b.gym"] = test::NoteSong(2, 20);
    AddAll({"a.mid", "b.gym"});
    doc->ConvertAll();
    doc->SetCurrentFile(0);
    // A move past either end returns 0 and leaves the order alone. The current index follows the
    // file that moved, so it goes from 0 to 1 and back.
    EXPECT_EQ(doc->MoveFileUp(), 0);
    EXPECT_EQ(doc->MoveFileDown(), 1);
    EXPECT_EQ(Paths(*doc), (std::vector<std::string>{"b.gym", "a.mid"}));
    EXPECT_EQ(doc->GetCurrentFile(), 1);
    EXPECT_EQ(doc->GetEventCount(0), 2);
    EXPECT_FALSE(doc->HasMidiSong(0));
    EXPECT_TRUE(doc->HasMidiSong(1));
    EXPECT_EQ(doc->MoveFileDown(), 0);
    EXPECT_EQ(doc->MoveFileUp(), 1);
    EXPECT_EQ(Paths(*doc), (std::vector<std::string>{"a.mid", "b.gym"}));
    EXPECT_EQ(doc->GetCurrentFile(), 0);
    // All five calls were logged by the single ConvertAll above, and the moves must add none.
    EXPECT_EQ(converters.calls.size(), 5u) << "moving converts nothing";
}

TEST_F(DocumentTest, IndexedOperationsRefuseUnlistedIndicesAndTakeMinusOneAsCurrent)
{
    AddAll({"a.mid", "b.mid"});
    doc->SetCurrentFile(1);
    std::string path;
    EXPECT_EQ(doc->GetFilePath(path, kCurrentFile), 1);
    EXPECT_EQ(path, "b.mid");
    // The setters return the value they replace, here the default 3. Only the low byte is stored:
    // 0x105 becomes 5.
    EXPECT_EQ(doc->SetPolyphony(kCurrentFile, 0x105), 3);
    EXPECT_EQ(doc->GetPolyphony(1), 5);  // the byte value
    EXPECT_EQ(doc->SetChannelMask(0, 0x07), 0x3F);
    EXPECT_EQ(doc->GetChannelMask(0), 0x07);
    // 2 is the first index past the list, and -2 lies just below the -1 that means the current
    // file. Each query has its own answer for them: -1 for polyphony, 0xFF for the channel mask.
    for (int bad : {2, -2, 100000}) {
        EXPECT_EQ(doc->GetFilePath(path, bad), 0);
        EXPECT_EQ(doc->GetPolyphony(bad), -1);
        EXPECT_EQ(doc->SetPolyphony(bad, 1), -1);
        EXPECT_EQ(doc->GetChannelMask(bad), 0xFF);
        EXPECT_EQ(doc->SetChannelMask(bad, 1), -1);
        // A refused selection returns the index that stays in force, so 1 here is the current file
        // and not a success code.
        EXPECT_EQ(doc->SetCurrentFile(bad), 1);
        EXPECT_EQ(doc->GetCurrentFile(), 1);
    }
}

TEST_F(DocumentTest, SongQueriesAnswerFromTheConvertedSong)
{
    // Takes the song itself so that it can set the counters by hand. The key-off has to come
    // first, because TakeSong returns an empty optional while there is no song.
    converters.scripts["a.mid"] = [](ConversionContext& context) {
        context.AppendKeyOff(0, 0);
        std::optional<ConvertedSong> song = context.TakeSong();
        song->tick_count = 3750;
        song->notes = 200;
        song->dropped_polyphony = 10;
        song->dropped_channel = 0;
        song->stolen = 3;
        song->channel6_off = 1;
        return song;
    };
    converters.scripts["b.gym"] = test::NoteSong(2, 100);
    AddAll({"a.mid", "b.gym", "c.mid"});
    doc->ConvertAll();

    // 3750 ticks of 16 ms are 60000 ms. With 10 of 200 notes dropped for polyphony, 190 remain,
    // which is 95 percent; none were dropped for their channel, which gives 100.
    EXPECT_EQ(doc->GetPlayTime(0), 60000u);  // 16 ms a tick
    EXPECT_EQ(doc->GetPolyphonyKept(0), 95);
    EXPECT_EQ(doc->GetChannelKept(0), 100);
    EXPECT_EQ(doc->GetStolenCount(0), 3);
    // The song's channel6_off flag shows up as bit 0x80 on top of the file's own mask 0x3F.
    EXPECT_EQ(doc->GetChannelMask(0), 0x3F | 0x80);
    EXPECT_EQ(doc->GetEventCount(0), 1);
    ASSERT_TRUE(doc->CopySong(0));
    EXPECT_EQ(doc->CopySong(0)->tick_count, 3750u);

    // A GYM song counts no notes.
    EXPECT_FALSE(doc->HasMidiSong(1));
    // -1 means there is nothing to count, which differs from 0, a song that lost every note.
    EXPECT_EQ(doc->GetPolyphonyKept(1), -1);
    EXPECT_EQ(doc->GetChannelKept(1), -1);
    EXPECT_EQ(doc->GetStolenCount(1), -1);
    EXPECT_EQ(doc->GetChannelMask(1), 0x3F);

    // No song at all.
    EXPECT_FALSE(doc->HasMidiSong(2));
    EXPECT_EQ(doc->GetEventCount(2), -1);
    EXPECT_EQ(doc->GetPlayTime(2), 0u);
    EXPECT_EQ(doc->GetPolyphonyKept(2), -1);
    EXPECT_FALSE(doc->CopySong(2));

    // An unlisted index never answers with the current file's song.
    doc->SetCurrentFile(0);
    EXPECT_EQ(doc->GetEventCount(3), -1);
    EXPECT_FALSE(doc->CopySong(3));
    EXPECT_EQ(doc->GetChannelMask(-5), 0xFF);
    EXPECT_EQ(doc->GetEventCount(kCurrentFile), 1);
}

TEST_F(DocumentTest, PlayBlockCarriesTheCurrentSongAndTheProjectsTables)
{
    // Differs from the record that NoteSong uses by default, so the two songs need two table
    // entries.
    InstrumentRecord other;
    other.bytes[0] = 0x20;
    converters.scripts["a.mid"] = test::NoteSong(1, 5);
    converters.scripts["b.mid"] = [&](ConversionContext& context) {
        // The drum goes into the same context that the NoteSong script then fills, so both end up
        // in one conversion.
        context.AddDrum(36);
        return test::NoteSong(1, 7, other)(context);
    };
    AddAll({"a.mid", "b.mid", "c.mid"});
    doc->ConvertAll();
    // The last file added is current and has no script, so there is no song to play and no block
    // is built.
    EXPECT_FALSE(doc->BuildPlayBlock());  // c.mid has no song
    doc->SetCurrentFile(0);
    const std::optional<PreviewPlayBlock> block = doc->BuildPlayBlock();
    ASSERT_TRUE(block);
    // The tables are the whole project's: drum 36 belongs to b.mid and is present although a.mid
    // is current. The song, with its 5 ticks, is a.mid's alone.
    EXPECT_EQ(block->instruments.size(), 2u);
    EXPECT_EQ(block->drums, std::vector<uint8_t>{36});
    EXPECT_EQ(block->song.tick_count, 5u);
    EXPECT_EQ(block->cursor, 0u);
    EXPECT_EQ(doc->GetInstrumentCount(), 2u);
    EXPECT_EQ(doc->CopyInstrumentTable()[1], other);
    EXPECT_EQ(doc->GetDrumCount(), 1u);
}

}  // namespace
}  // namespace cadenzo

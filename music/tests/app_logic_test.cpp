// The main view's texts, colours, buttons and commands, and the values of
// the settings dialog, the clock and the status-bar progress bar.
#include <gtest/gtest.h>

#include <cerrno>

#include "file_list_rows.h"
#include "panel_values.h"
#include "progress_values.h"
#include "save_failure.h"
#include "view_commands.h"
#include "project_file.h"
#include "preview_test_support.h"
#include "test_support.h"

namespace cadenzo {
namespace {

using test::DocFixture;

// A MIDI song with the given counters and one note.
test::FakeConverters::Script CountedSong(uint32_t ticks, uint32_t notes, uint32_t dropped_poly,
                                         uint32_t dropped_channel, uint32_t stolen)
{
    // The script runs later, inside the conversion, so it captures the counters by value. NoteSong
    // supplies the song and its length in ticks; the note counters are then overwritten.
    return [=](ConversionContext& context) -> std::optional<ConvertedSong> {
        std::optional<ConvertedSong> song = test::NoteSong(1, ticks)(context);
        song->notes = notes;
        song->dropped_polyphony = dropped_poly;
        song->dropped_channel = dropped_channel;
        song->stolen = stolen;
        return song;
    };
}

// One table row: the file to add, the script that converts it and the six column texts expected. A
// null script means that none is registered for the path.
struct RowCase {
    const char* what;
    const char* path;
    test::FakeConverters::Script script;
    RowTexts expected;
};

TEST(FileListRows, RowTextsPerKindOfFile)
{
    // In the first case 5 of 100 notes are dropped for polyphony, which leaves 95, none for the
    // channel, which leaves 100, and 3 are stolen, which gives 03. The times are ticks x 16 ms: 50
    // ticks make 800 ms or 00.80, and 1 tick makes 16 ms, cut to 00.01.
    const std::vector<RowCase> cases = {
        {"MIDI song: 3750 ticks play 60 s at 16 ms a tick",
         "a.mid",
         CountedSong(3750, 100, 5, 0, 3),
         {"000", "a.mid", "4", "01:00.00", "3F", "95/100:03"}},
        {"GYM song has no MIDI columns",
         "b.gym",
         test::NoteSong(1, 50),
         {"000", "b.gym", "-", "00:00.80", "--", "--/--:--"}},
        {"MIDI file that made nothing",
         "c.mid",
         nullptr,
         {"000", "c.mid", "-", "00:00.00", "--", "--/--:--"}},
        {"MIDI song without notes has no percentages",
         "d.mid",
         CountedSong(1, 0, 0, 0, 0),
         {"000", "d.mid", "4", "00:00.01", "3F", "--/--:--"}},
    };
    for (const RowCase& c : cases) {
        // A fresh document for each case keeps the tested file at row 0, so its number column
        // reads 000.
        DocFixture f;
        if (c.script)
            f.converters.scripts[c.path] = c.script;
        ASSERT_EQ(f.doc->AddMusicFile(c.path, 0), 1);
        // Both settings are given to GYM files and songless files too, whose rows must still show
        // dashes. The mask 0xFF comes out as 3F, because the column shows the low six bits only.
        f.doc->SetPolyphony(0, 4);
        f.doc->SetChannelMask(0, 0xFF);
        f.doc->ConvertAll();
        EXPECT_EQ(FileRowTexts(*f.doc, 0), c.expected) << c.what;
    }
}

TEST(FileListRows, PlayTimeAndColumnWidths)
{
    // The argument is in milliseconds. Minutes are not carried into hours, so 6000000 ms reads
    // 100:00.00.
    EXPECT_EQ(PlayTimeText(0), "00:00.00");
    EXPECT_EQ(PlayTimeText(75000), "01:15.00");
    EXPECT_EQ(PlayTimeText(3599990), "59:59.99");
    EXPECT_EQ(PlayTimeText(6000000), "100:00.00");
    // (percent x (width - 20) + 50) / 100, rounded to the nearest pixel.
    EXPECT_EQ(ColumnWidth(7, 720), 49);
    // 75 x 700 = 52500, plus 50 and divided by 100 is 525. In the next check 15 x 10 = 150 stands
    // for 1.5 pixels, and the added 50 lifts it to 2.
    EXPECT_EQ(ColumnWidth(75, 720), 525);
    EXPECT_EQ(ColumnWidth(15, 30), 2);
}

TEST(FileListRows, PolyphonyFromAProjectFileShowsAsStored)
{
    // The dialog offers 1 to 6, but a project file may hold any value.
    DocFixture f;
    ProjectData project;
    // The two large values have the top bit set and would print as negative numbers if they passed
    // through a signed 32-bit type on the way to the text. 200 does not fit a signed byte.
    for (const uint32_t polyphony : {200u, 0x80000000u, 0xFFFFFFFFu}) {
        MusicFileRecord record;
        record.path = "p" + std::to_string(polyphony) + ".mid";
        record.polyphony = polyphony;
        // Each path needs a script that yields a MIDI song, since a file without a song shows "-"
        // in the polyphony column whatever value is stored.
        f.converters.scripts[record.path] = CountedSong(10, 1, 0, 0, 0);
        project.files.push_back(record);
    }
    const std::string path = f.dir / "wide.prj";
    fileio_test::write_bytes(path, PackProject(project));
    // Opening has to convert the files as well as load them: no ConvertAll follows, yet the rows
    // below already show the columns of finished songs.
    ASSERT_EQ(f.doc->OnOpenDocument(path), 1);
    EXPECT_EQ(FileRowTexts(*f.doc, 0)[2], "200");
    EXPECT_EQ(FileRowTexts(*f.doc, 1)[2], "2147483648");
    EXPECT_EQ(FileRowTexts(*f.doc, 2)[2], "4294967295");
}

TEST(SaveFailure, TextNamesTheFileAndTheReason)
{
    fileio_test::scratch_dir dir;
    // A regular file, so that "plain/p.prj" has a file where its folder should be. "gone" is never
    // created.
    fileio_test::write_bytes(dir / "plain", {1});
    // The error numbers are passed in by hand and no save is tried. The folder cases must name the
    // folder and not the project file, EACCES takes the system's own text, and 0 means that no
    // error number is known.
    const struct {
        std::string path;
        int error;
        std::string reason;
    } rows[] = {
        {dir / "gone/p.prj", ENOENT, "The folder " + dir / "gone" + " does not exist."},
        {dir / "plain/p.prj", ENOTDIR, dir / "plain" + " is not a folder."},
        {dir / "", EISDIR, dir / "" + " is a folder."},
        {dir / "p.prj", EACCES, "Permission denied"},
        {dir / "p.prj", 0, "The file could not be written."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SaveFailedText(row.path, row.error), "Failed to save " + row.path + ":\n" + row.reason)
            << row.path;
    }
}

TEST(FileListRows, RowsAlternatePinkAndGreenColumnsDarkAndLight)
{
    // ColourFileRow changes cells that already exist, so the data starts from the defaults for all
    // columns.
    CMyLParam data = DefaultItemData(kListColumns, SystemColours{});
    ColourFileRow(data, 0, 0x123456);
    // Within a row the column's parity picks the shade: even columns such as 0 and 2 get the
    // darker one, odd columns such as 1 and 5 the lighter one. The selected background follows the
    // same pattern.
    EXPECT_EQ(data.cells[0].background, 0xDCDCFFu);
    EXPECT_EQ(data.cells[1].background, 0xF0F0FFu);
    EXPECT_EQ(data.cells[0].selected_background, 0xFF6464u);
    EXPECT_EQ(data.cells[1].selected_background, 0xFF8888u);
    EXPECT_EQ(data.cells[1].text, 0x123456u);
    for (int col = 0; col < kListColumns; ++col)
        EXPECT_EQ(data.cells[col].centre, col != 1);
    // The same data is coloured again as an odd row, which must replace the pink backgrounds with
    // green ones.
    ColourFileRow(data, 3, 0);
    EXPECT_EQ(data.cells[2].background, 0xDCFFDCu);
    EXPECT_EQ(data.cells[5].background, 0xF0FFF0u);
}

TEST(FileListRows, ColumnSetupResults)
{
    const std::vector<std::string> six(6, "h");
    const std::vector<std::string> five(5, "h");
    const std::vector<int> six_percent(6, 10);
    const std::vector<int> five_percent(5, 10);
    // The checks run in a fixed order and the first failure decides the result: a missing list
    // gives 1, a wrong number of headings 2, a wrong number of percentages 3. With five of both
    // the answer is 2, so the headings are looked at first.
    EXPECT_EQ(CheckColumnSetup(nullptr, &six_percent, 6), 1);
    EXPECT_EQ(CheckColumnSetup(&six, nullptr, 6), 1);
    EXPECT_EQ(CheckColumnSetup(&five, &five_percent, 6), 2);
    EXPECT_EQ(CheckColumnSetup(&six, &five_percent, 6), 3);
    EXPECT_EQ(CheckColumnSetup(&six, &six_percent, 6), 0);
}

TEST(ViewButtons, EnabledByStateAndList)
{
    DocFixture f;
    ViewCommands view(*f.doc);
    ButtonStates on = view.Buttons();
    // An empty list: only Import.
    for (int b = 0; b < kViewButtonCount; ++b)
        EXPECT_EQ(on[b], b == kButtonImport) << b;

    f.converters.scripts["a.mid"] = test::NoteSong(1, 10);
    f.converters.scripts["b.gym"] = test::NoteSong(1, 10);
    // The import makes the last file, b.gym, current, so the checks that follow describe the
    // second of two rows.
    view.ImportFiles({"a.mid", "b.gym"});
    on = view.Buttons();
    EXPECT_TRUE(on[kButtonPlay] && on[kButtonMoveUp] && on[kButtonDelete] && on[kButtonOutput]);
    EXPECT_FALSE(on[kButtonMoveDown]) << "the last file cannot go down";
    EXPECT_FALSE(on[kButtonProperties]) << "a GYM song has no MIDI settings";
    // These three depend on the play state and not on the list, and nothing is playing yet.
    EXPECT_FALSE(on[kButtonStop] || on[kButtonPause] || on[kButtonRewind]);
    view.SelectRow(0);
    on = view.Buttons();
    EXPECT_TRUE(on[kButtonProperties] && on[kButtonMoveDown]);
    EXPECT_FALSE(on[kButtonMoveUp]);
}

TEST(ViewCommandsTest, ImportMakesTheLastNewFileCurrentOrAListedOne)
{
    DocFixture f;
    ViewCommands view(*f.doc);
    // No scripts are registered, so none of these files yields a song. They are listed all the
    // same.
    view.ImportFiles({"1.mid", "2.mid", "3.mid"});
    EXPECT_EQ(f.doc->GetCurrentFile(), 2);
    EXPECT_TRUE(f.doc->IsModified());
    // A path that is already listed is not added again: the count stays at 3 and its existing row,
    // index 1, becomes current.
    view.ImportFiles({"2.mid"});
    EXPECT_EQ(f.doc->GetFileCount(), 3u);
    EXPECT_EQ(f.doc->GetCurrentFile(), 1);
    // The pipeline runs once per import, not once per file.
    int runs = 0;
    // The converters log this entry once per pipeline run. Two imports give 2, although four names
    // were passed in, and the import that added no file still counts as a run.
    for (const std::string& call : f.converters.calls)
        runs += call == "gym converter";
    EXPECT_EQ(runs, 2);
}

TEST(ViewCommandsTest, MovesAndDeleteMarkModifiedOnlyWhenDone)
{
    DocFixture f;
    ViewCommands view(*f.doc);
    view.ImportFiles({"1.mid", "2.mid"});
    // The import has already marked the document modified. The flag is cleared so that the next
    // checks see the effect of the moves alone.
    f.doc->SetModifiedFlag(false);
    // The current row is 1, the last of two, so the move is refused and must leave the flag clear.
    EXPECT_FALSE(view.OnMoveDown());
    EXPECT_FALSE(f.doc->IsModified());
    EXPECT_TRUE(view.OnMoveUp());
    EXPECT_TRUE(f.doc->IsModified());
    std::string path;
    f.doc->GetFilePath(path, 0);
    EXPECT_EQ(path, "2.mid");
    // The current row travels with the moved file. 2.mid is now at row 0 and cannot go higher.
    EXPECT_FALSE(view.OnMoveUp());
    // Two deletions empty the list, and the third finds no current file to remove.
    EXPECT_TRUE(view.OnDelete());
    EXPECT_TRUE(view.OnDelete());
    EXPECT_FALSE(view.OnDelete());
}

TEST(ViewCommandsTest, PropertiesStoreTheSettingsAndRerunThePipeline)
{
    DocFixture f;
    f.converters.scripts["a.mid"] = test::NoteSong(1, 10);
    ViewCommands view(*f.doc);
    view.ImportFiles({"a.mid"});
    // 0xC5 is 1100 0101 in binary. Cutting it to the low six bits removes 0xC0 and leaves 0x05,
    // channels 1 and 3.
    f.doc->SetChannelMask(0, 0xC5);
    FileSettings settings = view.CurrentSettings();
    EXPECT_EQ(settings.name, "a.mid");
    EXPECT_EQ(settings.channel_mask, 0x05) << "the dialog sees the six channel bits only";
    settings.polyphony = 3;
    settings.channel_mask = 0x21;
    // The import has filled the log already, so it is emptied to make the last entry come from
    // ApplySettings.
    f.converters.calls.clear();
    view.ApplySettings(settings);
    EXPECT_EQ(f.doc->GetPolyphony(0), 3);
    EXPECT_EQ(f.doc->GetChannelMask(0), 0x21);
    // The log writes the mask in decimal, so 0x21 appears as 33. The entry also shows that the new
    // settings were stored before the conversion ran, not after it.
    EXPECT_EQ(f.converters.calls.back(), "midi a.mid 3 33");
}

// The transport against the real player, rendered by hand.
class ViewTransport : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with a player
    // that did not start.
    void SetUp() override { ASSERT_EQ(player.ready, 1); }
    // Members are built in this order and destroyed in reverse. The view is made from the
    // fixture's document, so f has to come before it, and the player outlives both.
    test::PlayerFixture player;
    DocFixture f;
    ViewCommands view{*f.doc};
};

TEST_F(ViewTransport, PlayWithoutASongShowsTheFileButPlaysNothing)
{
    // No script is registered for this path, so the file is listed without a song.
    view.ImportFiles({"silent.mid"});
    const PlayPanel panel = view.OnPlay();
    EXPECT_EQ(panel.name, "silent.mid");
    EXPECT_EQ(panel.time, "00:00.00");
    EXPECT_EQ(view.PlayState(), kPlayStopped);
    EXPECT_EQ(GetPlayState(), kPlayStopped);
}

TEST_F(ViewTransport, PauseThenPlayResumesThePausedSong)
{
    f.converters.scripts["a.mid"] = test::NoteSong(1, 3750);
    f.converters.scripts["b.mid"] = test::NoteSong(1, 50);
    view.ImportFiles({"a.mid", "b.mid"});
    view.SelectRow(0);
    EXPECT_EQ(view.OnPlay().time, "01:00.00");
    EXPECT_EQ(view.PlayState(), kPlayPlaying);
    // Pausing reaches the player at once. Play becomes available again, because it now serves as
    // resume.
    view.OnPause();
    EXPECT_EQ(GetPlayState(), kPlayPaused);
    EXPECT_TRUE(view.Buttons()[kButtonPlay]);
    EXPECT_FALSE(view.Buttons()[kButtonPause]);
    // Moving the selection during the pause separates two things that OnPlay does: the panel is
    // filled from the selected row, while the player goes on from paused to playing.
    view.SelectRow(1);
    EXPECT_EQ(view.OnPlay().name, "b.mid") << "the panel shows the new selection";
    EXPECT_EQ(GetPlayState(), kPlayPlaying);
    view.OnStop();
    EXPECT_EQ(GetPlayState(), kPlayStopped);
    EXPECT_FALSE(view.Buttons()[kButtonStop]);
}

TEST_F(ViewTransport, TimerTakesThePlayersStateWhenTheSongEnds)
{
    // Two ticks last 32 ms, far less than the second rendered below.
    f.converters.scripts["a.mid"] = test::NoteSong(1, 2);
    view.ImportFiles({"a.mid"});
    view.OnPlay();
    // OnTimer compares the view's own play state with the player's and returns true only when it
    // had to take over a change. It is false while the song plays, true once after the end, then
    // false again.
    EXPECT_FALSE(view.OnTimer());
    // No sound device pulls the audio here, so the player's time advances only when the test
    // renders.
    test::RenderStereo(kPreviewRate);  // a second: far past the song's end
    ASSERT_EQ(GetPlayState(), kPlayStopped);
    EXPECT_TRUE(view.OnTimer());
    EXPECT_EQ(view.PlayState(), kPlayStopped);
    EXPECT_FALSE(view.OnTimer());
}

TEST(SetupValues, ChannelSixAloneIsNotEnough)
{
    // An empty mask means that the choice is refused.
    struct Case {
        ChannelChecks checks;
        std::optional<uint8_t> mask;
    };
    // Box i maps to bit i, so channels 5 and 6 give 0x10 + 0x20 = 0x30. Channel 6 counts in the
    // mask but needs at least one other channel beside it.
    const std::vector<Case> cases = {
        {{false, false, false, false, false, true}, std::nullopt},
        {{false, false, false, false, false, false}, std::nullopt},
        {{true, false, false, false, false, false}, 0x01},
        {{false, false, false, false, true, true}, 0x30},
        {{true, true, true, true, true, true}, 0x3F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskFromChecks(c.checks), c.mask);
    // 0x21 has bits 0 and 5 set, which ticks the first and the last box.
    EXPECT_EQ(ChecksFromMask(0x21), (ChannelChecks{true, false, false, false, false, true}));
    EXPECT_EQ(ChecksFromMask(0xC0), ChannelChecks{}) << "bits above channel 6 show no box";
}

TEST(ClockText, TwelveHourClockWithTrailingBlank)
{
    struct Case {
        int hour, minute;
        const char* text;
    };
    // Hours 0 and 12 are the special cases, as both must read 12 and not 00. Hour 15 becomes 03
    // PM, and 11:59 is the last minute of AM.
    for (const Case& c : {Case{15, 7, "03:07 PM "}, Case{0, 5, "12:05 AM "}, Case{12, 0, "12:00 PM "},
                          Case{11, 59, "11:59 AM "}}) {
        std::tm local{};
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        EXPECT_EQ(ClockText(local), c.text);
    }
}

TEST(ProgressValues, BarShareAndPlace)
{
    // The arguments are position, lower end, upper end and width: 1 x 100 / 3 is 33, rounded down.
    EXPECT_EQ(ProgressBarPixels(1, 0, 3, 100), 33);
    EXPECT_EQ(ProgressBarPixels(3, 0, 3, 100), 100);
    EXPECT_EQ(ProgressBarPixels(5, 0, 3, 100), 100) << "never wider than the control";
    EXPECT_EQ(ProgressBarPixels(0, 0, 0, 100), 0) << "an empty range shows no bar";
    EXPECT_EQ(ProgressPercent(1, 0, 4), 25);
    // With equal ends the span is 0, so the answer has to be given without a division.
    EXPECT_EQ(ProgressPercent(7, 7, 7), 0);
    // The bar starts 60 + 20 pixels into the pane, at x = 82. Its width is 30 percent of the
    // remaining 420 pixels, which is 126.
    const PaneRect bar = ProgressBarRect(PaneRect{2, 3, 500, 20}, 60, 5, 30);
    EXPECT_EQ(bar.x, 2 + 60 + 20);
    EXPECT_EQ(bar.width, (500 - 80) * 30 / 100);
    EXPECT_EQ(bar.y, 5);
    EXPECT_EQ(bar.height, 16);
}

}  // namespace
}  // namespace cadenzo

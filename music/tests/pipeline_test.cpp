/*
 * Runs the document's conversion with fake converters that log their calls, then compares that
 * log, the host's progress and messages, and the resulting tables. A run first collects GYM files
 * and preprocesses them together, then converts the list in order, with one instrument table
 * shared by its songs. An exception from a converter ends the run with its text shown, while songs
 * already finished stay. An event count of -1 stands for a file without a song.
 */
#include <gtest/gtest.h>

#include "build_music_exception.h"
#include "cadenzo_doc.h"
#include "music_texts.h"
#include "test_support.h"

namespace cadenzo {
namespace {

using Strings = std::vector<std::string>;

class PipelineTest : public ::testing::Test, public test::DocFixture {
protected:
    void Add(const Strings& paths)
    {
        for (const std::string& p : paths)
            ASSERT_EQ(doc->AddMusicFile(p, 0), 1);
    }
    static test::FakeConverters::Script Fails(const std::string& text)
    {
        // Captures by copy, because the script runs after the argument may have gone.
        return [=](ConversionContext&) -> std::optional<ConvertedSong> {
            throw CBuildMusicException(text);
        };
    }
};

TEST_F(PipelineTest, PreprocessesGymFilesThenConvertsEveryFileInListOrder)
{
    Add({"/a/one.gym", "/a/two.mid", "/a/three.gym"});
    // The log's 4 and 31 are these settings (0x1F is 31); files left alone log 3 and 63.
    doc->SetPolyphony(1, 4);
    doc->SetChannelMask(1, 0x1F);
    EXPECT_EQ(doc->ConvertAll(), 1);
    EXPECT_EQ(converters.calls,
              (Strings{"gym converter", "add /a/one.gym", "add /a/three.gym", "preprocess",
                       "gym /a/one.gym", "midi /a/two.mid 4 31", "gym /a/three.gym"}));
    // Both passes step once per listed file: the first counts 3 though only two files are GYM.
    EXPECT_EQ(host.progress,
              (Strings{"wait", "begin GYM预处理 30 3", "step", "step", "step", "clear",
                       "begin 音色生成 30 3", "step", "step", "step", "clear", "end wait"}));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(PipelineTest, WithoutGymFilesNothingIsPreprocessed)
{
    Add({"x.mid"});
    doc->ConvertAll();
    // The GYM converter is created even when no file needs it.
    EXPECT_EQ(converters.calls, (Strings{"gym converter", "midi x.mid 3 63"}));
}

TEST_F(PipelineTest, RecognisesExtensionsInAnyCase)
{
    Add({"A.MID", "b.Gym", "c.GYM", "d.Mid", "e.midi", "f"});
    doc->ConvertAll();
    // Only .mid goes to the MIDI converter. e.midi and f fall to the GYM one, yet are not added
    // before preprocessing, which takes .gym alone.
    EXPECT_EQ(converters.calls,
              (Strings{"gym converter", "add b.Gym", "add c.GYM", "preprocess", "midi A.MID 3 63",
                       "gym b.Gym", "gym c.GYM", "midi d.Mid 3 63", "gym e.midi", "gym f"}));
}

TEST_F(PipelineTest, FirstFailureIsShownAndStopsTheRun)
{
    converters.scripts["1.mid"] = test::NoteSong(1, 10);
    converters.scripts["2.mid"] = Fails("broken 2");
    converters.scripts["3.mid"] = test::NoteSong(1, 10);
    Add({"1.mid", "2.mid", "3.mid"});
    doc->ConvertAll();
    EXPECT_EQ(host.messages, Strings{"broken 2"});
    EXPECT_EQ(converters.calls.back(), "midi 2.mid 3 63");
    EXPECT_EQ(doc->GetEventCount(0), 1);
    EXPECT_EQ(doc->GetEventCount(1), -1);
    EXPECT_EQ(doc->GetEventCount(2), -1);
    EXPECT_EQ(doc->GetInstrumentCount(), 1u);
    // Progress is closed on the failure path too: cleared first, then the wait ends.
    EXPECT_EQ(host.progress.back(), "end wait");
    EXPECT_EQ(host.progress[host.progress.size() - 2], "clear");
}

TEST_F(PipelineTest, FailureWhileCollectingGymFilesLeavesNoSong)
{
    converters.scripts["1.mid"] = test::NoteSong(1, 10);
    converters.gym_add_failures["2.gym"] = "cannot open 2";
    Add({"1.mid", "2.gym"});
    doc->ConvertAll();
    EXPECT_EQ(host.messages, Strings{"cannot open 2"});
    EXPECT_EQ(converters.calls, (Strings{"gym converter", "add 2.gym"}));
    EXPECT_EQ(doc->GetEventCount(0), -1);
    // The second pass never begins, so even 1.mid has no song. The step for 2.gym is counted
    // though adding it failed.
    EXPECT_EQ(host.progress,
              (Strings{"wait", "begin GYM预处理 30 2", "step", "step", "clear", "end wait"}));
}

TEST_F(PipelineTest, EveryRunStartsFromEmptyTables)
{
    InstrumentRecord second;
    second.bytes[3] = 1;
    converters.scripts["1.mid"] = test::NoteSong(2, 10);
    converters.scripts["2.mid"] = test::NoteSong(1, 10, second);
    converters.scripts["3.mid"] = test::NoteSong(1, 10);
    Add({"1.mid", "2.mid", "3.mid"});
    doc->ConvertAll();
    EXPECT_EQ(doc->GetInstrumentCount(), 2u) << "identical records are shared";
    doc->SetCurrentFile(1);
    doc->DeleteMusicFile();  // runs the pipeline again
    // Both remaining files use the default record; a table carried over from the first run would
    // still hold 2.
    EXPECT_EQ(doc->GetInstrumentCount(), 1u);
    EXPECT_EQ(doc->GetEventCount(0), 2);
    EXPECT_EQ(doc->GetEventCount(1), 1);
}

TEST_F(PipelineTest, ConverterStartsWithoutASongUnderConstruction)
{
    converters.scripts["1.mid"] = [](ConversionContext& context) -> std::optional<ConvertedSong> {
        context.AppendKeyOff(0, 0);  // left behind, never handed out
        return std::nullopt;
    };
    converters.scripts["2.mid"] = [](ConversionContext& context) -> std::optional<ConvertedSong> {
        // The key-off appended by the first script would show here as a song already begun.
        EXPECT_EQ(context.Song(), nullptr);
        return std::nullopt;
    };
    Add({"1.mid", "2.mid"});
    doc->ConvertAll();
    EXPECT_EQ(doc->GetEventCount(0), -1);
}

TEST_F(PipelineTest, TooManyInstrumentsStopTheRunWithItsMessage)
{
    converters.scripts["many.mid"] = [](ConversionContext& context) -> std::optional<ConvertedSong> {
        // One pass more than the limit, with n spread over two bytes so that no two records are
        // alike; equal ones would be shared and never fill the table.
        for (uint32_t n = 0; n <= kMaxInstruments; ++n) {
            InstrumentRecord record;
            record.bytes[20] = static_cast<uint8_t>(n);
            record.bytes[21] = static_cast<uint8_t>(n >> 8);
            MusicEvent event;
            event.key = 1;
            event.index = static_cast<uint16_t>(context.AddInstrument(record));
            context.AppendEvent(event);
        }
        return context.TakeSong();
    };
    Add({"many.mid"});
    doc->ConvertAll();
    EXPECT_EQ(host.messages, Strings{texts::kTooManyInstruments});
    // Events appended before the limit was hit do not survive as a partial song.
    EXPECT_EQ(doc->GetEventCount(0), -1);
}

}  // namespace
}  // namespace cadenzo

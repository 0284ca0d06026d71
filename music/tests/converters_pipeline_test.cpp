// The real converters inside the document's conversion pipeline.
#include <gtest/gtest.h>

#include <cstring>

#include "cadenzo_converters.h"
#include "cadenzo_doc.h"
#include "instrument_library.h"
#include "gym_test_builder.h"
#include "midi_test_files.h"

namespace cadenzo {
namespace {

// FAIL records the failure and returns from Exit alone, so the document's code carries on after
// the call.
class NoExit final : public IProgramExit {
public:
    void Exit(int code) override { FAIL() << "program ended with " << code; }
};

// Builds a library that is zero apart from its signature and byte 1 of each record, which holds
// the program's number. A converted instrument can so be traced back to the program it came from.
std::vector<uint8_t> DefaultLibraryFile()
{
    std::vector<uint8_t> file(kLibraryReadBytes, 0);
    std::memcpy(file.data(), kLibrarySignature, kLibrarySignatureBytes);
    for (std::size_t p = 0; p < kLibraryPrograms; ++p) {
        file[kLibraryHeaderBytes + kLibraryRecordStride * p + 1] = static_cast<uint8_t>(p);
    }
    return file;
}

class ConvertersPipeline : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file has to exist before the document is built, because the constructor loads the
        // default library and asks for a program exit when it finds none.
        fileio_test::write_bytes(dir / kDefaultLibraryName, DefaultLibraryFile());
        doc =
            std::make_unique<CCadenzoDoc>(DocumentHost{messages, progress, profile, no_exit, converters},
                                          DataPaths{dir.path() + "/", ""});
    }
    std::string Midi(const std::string& name, const std::string& body)
    {
        // The header line means format 0, one track and 500 ticks per quarter note. The body's
        // lines must end in a newline and stay below tick 999999, where the track ends.
        const std::string csv = "0, 0, Header, 0, 1, 500\n1, 0, Start_track\n" + body +
                                "1, 999999, End_track\n0, 0, End_of_file\n";
        EXPECT_EQ(test::CsvToMidi(csv, dir / name + ".csv", dir / name), 0);
        return dir / name;
    }

    fileio_test::scratch_dir dir;
    test::RecordingMessages messages;
    NullProgress progress;
    NullProfile profile;
    NoExit no_exit;
    CadenzoConverters converters;
    // Declared last, so it is destroyed before the host objects and converters it was given.
    std::unique_ptr<CCadenzoDoc> doc;
};

TEST_F(ConvertersPipeline, MidiAndGymFilesBecomeSongs)
{
    const std::string mid = Midi("tune.mid", "1, 0, Program_c, 0, 9\n1, 0, Note_on_c, 0, 60, 100\n"
                                             "1, 160, Note_off_c, 0, 60, 0\n");
    const std::string gym = dir / "log.gym";
    fileio_test::write_bytes(gym, test::GymBuilder().Key(0, 0xF).Frame(2).Plain());
    ASSERT_EQ(doc->AddMusicFile(mid, 0), 1);
    ASSERT_EQ(doc->AddMusicFile(gym, 0), 1);
    doc->ConvertAll();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(doc->HasMidiSong(0));
    EXPECT_FALSE(doc->HasMidiSong(1));
    EXPECT_EQ(doc->GetEventCount(0), 2);
    EXPECT_EQ(doc->GetEventCount(1), 2);
    // Both songs draw on one instrument table: one entry comes from each file, and the first is
    // the MIDI file's.
    const std::vector<InstrumentRecord> instruments = doc->CopyInstrumentTable();
    ASSERT_EQ(instruments.size(), 2u);
    EXPECT_EQ(instruments[0].bytes[1], 9);  // program 9 of the library
}

TEST_F(ConvertersPipeline, DamagedMidiStopsTheRun)
{
    const std::string good = Midi("good.mid", "1, 0, Note_on_c, 0, 60, 100\n");
    const std::string bad = dir / "bad.mid";
    // A complete 14-byte MThd chunk with format 0, one track and a division of zero, with no track
    // chunk after it.
    fileio_test::write_bytes(bad, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0});
    const std::string after = Midi("after.mid", "1, 0, Note_on_c, 0, 62, 100\n");
    // The damaged file sits between two good ones, which shows both sides of the stop: the song
    // before it is kept, and the file after it gets none although it is valid.
    for (const std::string& path : {good, bad, after})
        ASSERT_EQ(doc->AddMusicFile(path, 0), 1);
    doc->ConvertAll();
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"文件: " + bad + " 的格式无法识别！"}));
    EXPECT_TRUE(doc->CopySong(0));
    EXPECT_FALSE(doc->CopySong(1));
    EXPECT_FALSE(doc->CopySong(2));
}

}  // namespace
}  // namespace cadenzo

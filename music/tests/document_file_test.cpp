// The document's project files and instrument libraries.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "cadenzo_doc.h"
#include "format_text.h"
#include "instrument_library.h"
#include "music_texts.h"
#include "project_file.h"
#include "data_files.h"
#include "gm_instruments.h"
#include "test_support.h"

namespace cadenzo {
namespace {

using test::DocFixture;

// A library whose every record carries `mark`, so tests can tell which one
// is in use.
std::vector<uint8_t> MarkedLibrary(uint8_t mark)
{
    // The mark goes into every record, so a look at any one of them, the first or number 127, is
    // enough to identify the file that was loaded.
    InstrumentLibrary library{};
    for (InstrumentRecord& record : library)
        record.bytes[5] = mark;
    return data::PackInstrumentLibrary(library);
}

// DocFixture brings the document, its recording host, the fake converters and a scratch folder. It
// is a separate base and not part of the gtest fixture, so a test can also create a second,
// independent document from it.
class DocumentFileTest : public ::testing::Test, public DocFixture {};

TEST_F(DocumentFileTest, SavedProjectOpensWithItsFilesSettingsAndSongs)
{
    doc->AddMusicFile("/m/a.mid", 0);
    doc->AddMusicFile("/m/b.gym", 0);
    doc->SetPolyphony(0, 5);
    doc->SetChannelMask(0, 0x0F);
    // Adding a file makes it the current one, so without this call the project would be saved with
    // index 1.
    doc->SetCurrentFile(0);
    const std::string file = dir / "song.prj";
    ASSERT_EQ(doc->OnSaveDocument(file), 1);
    EXPECT_EQ(doc->GetPathName(), file);

    // The second file was left alone and must be stored with the defaults, polyphony 3 and mask
    // 0x3F. Comparing the whole file byte for byte also covers the header and the empty library
    // path.
    ProjectData expected;
    expected.current = 0;
    expected.files = {{"/m/a.mid", 5, 0x0F, 0}, {"/m/b.gym", 3, 0x3F, 0}};
    EXPECT_EQ(fileio_test::read_bytes(file), PackProject(expected));  // default library: empty path

    // A second document with its own host and converters, so whatever it reports can only have
    // come from the saved file.
    DocFixture other;
    other.converters.scripts["/m/a.mid"] = test::NoteSong(1, 1);
    ASSERT_EQ(other.doc->OnOpenDocument(file), 1);
    EXPECT_EQ(other.doc->GetFileCount(), 2u);
    EXPECT_EQ(other.doc->GetPolyphony(0), 5);
    EXPECT_EQ(other.doc->GetChannelMask(0), 0x0F);
    EXPECT_EQ(other.doc->GetCurrentFile(), 0);
    EXPECT_EQ(other.doc->GetLibraryPath(), "");
    EXPECT_TRUE(other.doc->HasMidiSong(0));  // opening converted every file
    EXPECT_EQ(other.host.recent, std::vector<std::string>{file});
    EXPECT_EQ(other.converters.calls.front(), "gym converter");
}

TEST_F(DocumentFileTest, RefusedProjectLeavesTheDocumentAsItWas)
{
    doc->AddMusicFile("/m/keep.mid", 0);
    const std::string saved = dir / "keep.prj";
    ASSERT_EQ(doc->OnSaveDocument(saved), 1);
    // Packs a valid project first and then drops one byte, so the incomplete last record is the
    // one thing wrong with it.
    std::vector<uint8_t> damaged = PackProject(ProjectData{2, "", 0, {{"/m/x.mid", 3, 0x3F, 0}}});
    damaged.pop_back();  // the record is cut short
    const std::string bad = dir / "bad.prj";
    fileio_test::write_bytes(bad, damaged);
    const std::string missing = dir / "missing.prj";

    // Both files get the same message, and both attempts run on the same document. The list and
    // path must therefore survive two refusals in a row.
    for (const std::string& file : {bad, missing}) {
        host.messages.clear();
        EXPECT_EQ(doc->OnOpenDocument(file), 0);
        EXPECT_EQ(host.messages,
                  std::vector<std::string>{FormatText(texts::kUnknownProjectFormat, file)});
        EXPECT_EQ(doc->GetFileCount(), 1u);
        EXPECT_EQ(doc->GetPathName(), saved) << "a later Save must not hit the refused file";
    }
    // A refused project must not start the pipeline either, and the files above were added without
    // converting.
    EXPECT_TRUE(converters.calls.empty());
}

TEST_F(DocumentFileTest, FailedSaveKeepsTheNameAndLeavesNoPartialFile)
{
    doc->AddMusicFile("/m/a.mid", 0);
    const std::string saved = dir / "a.prj";
    ASSERT_EQ(doc->OnSaveDocument(saved), 1);
    // Set by hand so that the check below can tell whether the failed save cleared the flag.
    doc->SetModifiedFlag(true);
    const std::string unreachable = dir / "no such dir/b.prj";
    EXPECT_EQ(doc->OnSaveDocument(unreachable), 0);
    EXPECT_EQ(doc->GetPathName(), saved);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(host.recent, std::vector<std::string>{saved});
    // One header and one record: the earlier project file still has its full size after the failed
    // save elsewhere.
    EXPECT_EQ(fileio_test::read_bytes(saved).size(), kProjectHeaderBytes + kMusicFileRecordBytes);
}

TEST_F(DocumentFileTest, SaveOverAFileTheProjectReadsIsRefused)
{
    const std::vector<uint8_t> midi = {'M', 'T', 'h', 'd'};
    fileio_test::write_bytes(dir / "a.mid", midi);
    doc->AddMusicFile(dir / "a.mid", 0);
    // Names the listed file by another spelling, with "./" in it. Comparing the path strings would
    // miss the match, and the save would replace the music file with project data.
    EXPECT_EQ(doc->OnSaveDocument(dir / "./a.mid"), 0);
    EXPECT_EQ(fileio_test::read_bytes(dir / "a.mid"), midi);
    EXPECT_EQ(doc->GetPathName(), "");
}

TEST_F(DocumentFileTest, SaveOverTheConvertersOwnDataFilesIsRefused)
{
    const std::vector<uint8_t> library = fileio_test::read_bytes(dir / kDefaultLibraryName);
    const std::vector<uint8_t> drum = {'R', 'I', 'F', 'F'};
    std::filesystem::create_directories(dir / "DrumpWav");
    std::filesystem::create_directories(dir / "8KDrump");
    fileio_test::write_bytes(dir / "DrumpWav/KICK1.wav", drum);
    fileio_test::write_bytes(dir / "8KDrump/8_KICK1.wav", drum);
    for (const char* name :
         {"default.gin", "DrumpWav/../default.gin", "DrumpWav/KICK1.wav", "8KDrump/8_KICK1.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(doc->OnSaveDocument(dir / name), 0);
        EXPECT_EQ(doc->GetPathName(), "");
    }
    EXPECT_EQ(fileio_test::read_bytes(dir / kDefaultLibraryName), library);
    EXPECT_EQ(fileio_test::read_bytes(dir / "DrumpWav/KICK1.wav"), drum);
    EXPECT_EQ(fileio_test::read_bytes(dir / "8KDrump/8_KICK1.wav"), drum);
}

TEST_F(DocumentFileTest, ProjectAtTheListsLimitOpensAndRefusesOneMore)
{
    // Fills the list through a project file and not through AddMusicFile, so the limit is checked
    // on both ways in: exactly kMaxProjectFiles entries open, and one more add returns 0.
    ProjectData full;
    full.files.resize(kMaxProjectFiles);
    for (uint32_t i = 0; i < kMaxProjectFiles; ++i)
        full.files[i].path = std::to_string(i) + ".mid";
    const std::string file = dir / "full.prj";
    fileio_test::write_bytes(file, PackProject(full));
    ASSERT_EQ(doc->OnOpenDocument(file), 1);
    EXPECT_EQ(doc->GetFileCount(), kMaxProjectFiles);
    EXPECT_EQ(doc->AddMusicFile("one more.mid", 0), 0);
    EXPECT_EQ(doc->GetFileCount(), kMaxProjectFiles);
}

TEST_F(DocumentFileTest, UnusableUserLibraryIsReportedForgottenAndReplacedByTheDefault)
{
    const std::string marked = dir / "marked.gin";
    fileio_test::write_bytes(marked, MarkedLibrary(0x55));
    std::vector<uint8_t> wrong = MarkedLibrary(0x66);
    // Spoils the first byte of the signature and leaves the length right, so the file is refused
    // for its content.
    wrong[0] = 'X';
    const std::string unknown = dir / "unknown.gin";
    fileio_test::write_bytes(unknown, wrong);

    const struct {
        std::string library;
        const char* message;
    } cases[] = {
        {marked, nullptr},
        {dir / "gone.gin", texts::kUserLibraryMissing},
        {unknown, texts::kUserLibraryUnknown},
    };
    // The cases share one document and their order matters. The marked library is in use when the
    // missing one is asked for, so the second case also shows that the old library is dropped and
    // not kept.
    for (const auto& c : cases) {
        host.messages.clear();
        const std::string file = dir / "lib.prj";
        fileio_test::write_bytes(file, PackProject(ProjectData{2, c.library, 0, {}}));
        // The project opens even when its library can't be used; the library is the only part that
        // falls back.
        ASSERT_EQ(doc->OnOpenDocument(file), 1) << c.library;
        EXPECT_EQ(host.messages.size(), c.message ? 1u : 0u) << c.library;
        if (c.message) {
            EXPECT_EQ(host.messages[0], c.message);
        }
        if (c.message) {
            EXPECT_EQ(doc->GetLibrary(), data::DesignDefaultLibrary()) << c.library;
        } else {
            EXPECT_EQ(doc->GetLibrary()[127].bytes[5], 0x55);
        }
        EXPECT_EQ(doc->GetLibraryPath(), c.message ? "" : c.library);
        // Saving afterwards stores the library actually in use.
        ASSERT_EQ(doc->OnSaveDocument(file), 1);
        EXPECT_EQ(UnpackProject(fileio_test::read_bytes(file))->library_path,
                  c.message ? "" : c.library);
    }
    // A bad user library is reported and replaced, but unlike a bad default library it must not
    // end the program.
    EXPECT_TRUE(host.exit_codes.empty());
}

TEST_F(DocumentFileTest, NewDocumentForgetsFilesAndUserLibrary)
{
    const std::string marked = dir / "marked.gin";
    fileio_test::write_bytes(marked, MarkedLibrary(0x55));
    const std::string file = dir / "lib.prj";
    // The project names both a file and a user library, so the new document has something of each
    // kind to forget.
    fileio_test::write_bytes(file, PackProject(ProjectData{2, marked, 0, {{"a.mid", 3, 0x3F, 0}}}));
    ASSERT_EQ(doc->OnOpenDocument(file), 1);
    ASSERT_EQ(doc->OnNewDocument(), 1);
    EXPECT_EQ(doc->GetFileCount(), 0u);
    EXPECT_EQ(doc->GetLibraryPath(), "");
    EXPECT_EQ(doc->GetPathName(), "");
    // A fresh fixture supplies the default library to compare with. The temporary lives until the
    // end of the full expression, long enough for the comparison.
    EXPECT_EQ(doc->GetLibrary(), test::DocFixture().doc->GetLibrary());
}

TEST(DefaultLibrary, MissingOrDamagedEndsTheProgramWithExitCodeOne)
{
    std::vector<uint8_t> wrong_signature = MarkedLibrary(1);
    // Flips a single bit at byte 70, which a comparison of just the first few bytes would not
    // notice.
    wrong_signature[70] ^= 1;
    std::vector<uint8_t> cut_record = MarkedLibrary(1);
    // One byte short of what a load reads, so the signature passes and the last record is
    // incomplete.
    cut_record.resize(kLibraryReadBytes - 1);
    std::vector<uint8_t> cut_header = MarkedLibrary(1);
    cut_header.resize(kLibraryHeaderBytes - 1);
    const struct {
        const char* what;
        std::optional<std::vector<uint8_t>> file;
        const char* message;
    } cases[] = {
        {"missing", std::nullopt, texts::kDefaultLibraryMissing},
        {"wrong signature", wrong_signature, texts::kDefaultLibraryDamaged},
        {"last record cut", cut_record, texts::kDefaultLibraryDamaged},
        {"header cut", cut_header, texts::kDefaultLibraryDamaged},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so the "missing" case finds nothing and no case reads a file
        // left by another.
        fileio_test::scratch_dir dir;
        if (c.file)
            fileio_test::write_bytes(dir / kDefaultLibraryName, *c.file);
        test::RecordingHost host;
        test::FakeConverters converters;
        // The constructor itself does the loading, so the message and the exit request are already
        // recorded once this line is done. The host notes the exit code and returns, which is why
        // the document can still be examined.
        CCadenzoDoc doc(DocumentHost{host, host, host, host, converters},
                        DataPaths{dir.path() + "/", ""});
        EXPECT_EQ(host.messages, std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(host.exit_codes, std::vector<int>{kExitNoDefaultLibrary}) << c.what;
        EXPECT_FALSE(doc.IsLibraryLoaded()) << c.what;
        EXPECT_EQ(doc.GetLibrary(), InstrumentLibrary{}) << c.what << ": nothing of it is used";
    }
}

TEST(DefaultLibrary, IsFoundInTheProgramsFolderWhenNotInTheStartDirectory)
{
    // The document gets two folders, and the first holds no library yet. Both paths end in a
    // slash.
    fileio_test::scratch_dir start, program;
    fileio_test::write_bytes(program / kDefaultLibraryName, MarkedLibrary(0x77));
    test::RecordingHost host;
    test::FakeConverters converters;
    CCadenzoDoc doc(DocumentHost{host, host, host, host, converters},
                    DataPaths{start.path() + "/", program.path() + "/"});
    EXPECT_TRUE(doc.IsLibraryLoaded());
    EXPECT_EQ(doc.GetLibrary()[0].bytes[5], 0x77);

    fileio_test::write_bytes(start / kDefaultLibraryName, MarkedLibrary(0x11));
    // A new document loads the default library again. That is how the file just written to the
    // start directory comes into use without building another document.
    ASSERT_EQ(doc.OnNewDocument(), 1);
    EXPECT_EQ(doc.GetLibrary()[0].bytes[5], 0x11) << "the start directory comes first";
}

}  // namespace
}  // namespace cadenzo

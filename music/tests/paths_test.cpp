/*
 * Checks the path and text helpers with literal cases and, for the file lookup, real files in two
 * scratch directories.
 */
#include <gtest/gtest.h>

#include "data_paths.h"
#include "file_kind.h"
#include "format_text.h"
#include "test_support.h"

namespace cadenzo {
namespace {

TEST(DataPaths, DirectoriesEndInExactlyOneSeparator)
{
    // An empty directory stays empty, since a lone separator would point at the root.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"/home/u", "/home/u/"},
                 {"/home/u/", "/home/u/"},
                 {"/home/u//", "/home/u/"},
                 {"/", "/"},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(WithTrailingSeparator(c.in), c.out) << c.in;
}

TEST(DataPaths, LooksInTheStartDirectoryThenTheProgramsFolder)
{
    fileio_test::scratch_dir start, program;
    fileio_test::write_bytes(program / "both", {1});
    fileio_test::write_bytes(start / "both", {1});
    fileio_test::write_bytes(program / "program only", {1});
    const DataPaths paths{start.path() + "/", program.path() + "/"};
    EXPECT_EQ(FindDataFile(paths, "both"), start / "both");
    EXPECT_EQ(FindDataFile(paths, "program only"), program / "program only");
    // With neither file present the answer is still a path, in the start directory.
    EXPECT_EQ(FindDataFile(paths, "nowhere"), start / "nowhere");
}

TEST(FileKind, ExtensionsMatchInAnyCaseOnTheLastComponentOnly)
{
    // Only the whole last extension counts, so .midi and .mid.gym fail. A bare ".mid" matches,
    // unlike std::filesystem, which sees no extension there.
    const struct {
        const char* path;
        bool mid;
    } cases[] = {{"a.mid", true},      {"a.MID", true},     {"/x.y/a.Mid", true}, {"a.midi", false},
                 {"a.mid.gym", false}, {"/x.mid/a", false}, {"mid", false},       {".mid", true}};
    for (const auto& c : cases)
        EXPECT_EQ(HasExtension(c.path, ".mid"), c.mid) << c.path;
    EXPECT_EQ(FileExtension("/d/song.v2.gym"), ".gym");
}

TEST(FormatText, FillsThePathVerbatim)
{
    // The % signs in the path must come out unchanged, not be taken as further slots.
    EXPECT_EQ(FormatText("File : %s unknow format!", "/a/%d%s.prj"),
              "File : /a/%d%s.prj unknow format!");
    EXPECT_EQ(FormatText("no slot", "x"), "no slot");
}

}  // namespace
}  // namespace cadenzo

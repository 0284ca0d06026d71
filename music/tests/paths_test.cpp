#include <gtest/gtest.h>

#include "data_paths.h"
#include "file_kind.h"
#include "format_text.h"
#include "test_support.h"

namespace cadenzo {
namespace {

TEST(DataPaths, DirectoriesEndInExactlyOneSeparator) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"/home/u", "/home/u/"}, {"/home/u/", "/home/u/"}, {"/home/u//", "/home/u/"},
               {"/", "/"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(WithTrailingSeparator(c.in), c.out) << c.in;
}

TEST(DataPaths, LooksInTheStartDirectoryThenTheProgramsFolder) {
  test::ScratchDir start, program;
  test::WriteBytes(program.File("both"), {1});
  test::WriteBytes(start.File("both"), {1});
  test::WriteBytes(program.File("program only"), {1});
  const DataPaths paths{start.Path(), program.Path()};
  EXPECT_EQ(FindDataFile(paths, "both"), start.File("both"));
  EXPECT_EQ(FindDataFile(paths, "program only"), program.File("program only"));
  EXPECT_EQ(FindDataFile(paths, "nowhere"), start.File("nowhere"));
}

TEST(FileKind, ExtensionsMatchInAnyCaseOnTheLastComponentOnly) {
  const struct {
    const char* path;
    bool mid;
  } cases[] = {{"a.mid", true},     {"a.MID", true},     {"/x.y/a.Mid", true},
               {"a.midi", false},   {"a.mid.gym", false}, {"/x.mid/a", false},
               {"mid", false},      {".mid", true}};
  for (const auto& c : cases) EXPECT_EQ(HasExtension(c.path, ".mid"), c.mid) << c.path;
  EXPECT_EQ(FileExtension("/d/song.v2.gym"), ".gym");
}

TEST(FormatText, FillsThePathVerbatim) {
  EXPECT_EQ(FormatText("File : %s unknow format!", "/a/%d%s.prj"),
            "File : /a/%d%s.prj unknow format!");
  EXPECT_EQ(FormatText("no slot", "x"), "no slot");
}

}  // namespace
}  // namespace cadenzo

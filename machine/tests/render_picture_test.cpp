// Console programs run through vantrix_headless: their pictures must match,
// pixel for pixel, the reviewed references in pictures/. To renew a
// reference after a deliberate change, run with RENDER_UPDATE_PICTURES=1 and
// look at the new file before committing it.
#include "render_pictures.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

namespace {

struct picture_case {
    // The name is also the test's suffix and the reference's file name, so it must be unique among
    // the cases and hold only letters, digits and underscores, as GoogleTest requires of suffixes.
    const char* name;
    std::string rom;
    const char* options;
};

// Names the case in test listings.
void PrintTo(const picture_case& c, std::ostream* os) { *os << c.name; }

const picture_case CASES[] = {
    {"planes40", std::string(RENDER_PROGRAM_DIR) + "/render_planes40.bin", "--frames 3"},
    {"cells32", std::string(RENDER_PROGRAM_DIR) + "/render_cells32.bin", "--frames 3"},
    {"example", EXAMPLE_ROM, "--frames 60"},
};

class render_pictures : public testing::TestWithParam<picture_case> {};

TEST_P(render_pictures, MatchesTheReference)
{
    const picture_case& c = GetParam();
    const fileio_test::scratch_dir dir;
    const std::string shot = dir / "shot.bmp";
    const std::string out = dir / "out.txt";
    // The paths are quoted for the shell, while the options go in bare so that they split into
    // separate arguments.
    const std::string command = std::string(HEADLESS_PROGRAM) + " '" + c.rom + "' " + c.options +
                                " --picture '" + shot + "' > '" + out + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    picture got, want;
    std::string error;
    ASSERT_TRUE(read_picture(shot, &got, &error)) << error;
    ASSERT_EQ(got.width, 320u);
    ASSERT_EQ(got.height, 224u);
    const std::string reference = std::string(RENDER_PICTURE_DIR) + "/" + c.name + ".bmp";
    // The variable only has to be set, whatever its value. A failed run or a picture of another
    // size has stopped the test by now and cannot replace a reference; the test skips because
    // nothing was compared.
    if (std::getenv("RENDER_UPDATE_PICTURES")) {
        ASSERT_TRUE(write_rle_picture(reference, got)) << reference;
        GTEST_SKIP() << "wrote " << reference << ": look at it before committing";
    }
    ASSERT_TRUE(read_picture(reference, &want, &error)) << error;
    // Equal sizes make both rgb vectors equally long, which the loop relies on when it indexes
    // want by got's size.
    ASSERT_EQ(want.width, got.width);
    ASSERT_EQ(want.height, got.height);
    uint32_t differ = 0, first = 0;
    // The count rises only for unequal pixels, so first keeps the earliest one: index 650 in a
    // 320-wide picture is reported as (10, 2).
    for (uint32_t i = 0; i < got.rgb.size(); ++i)
        if (got.rgb[i] != want.rgb[i] && differ++ == 0)
            first = i;
    EXPECT_EQ(differ, 0u) << "first at (" << first % got.width << ", " << first / got.width << "): 0x"
                          << std::hex << got.rgb[first] << " for 0x" << want.rgb[first]
                          << "; the picture is in " << shot;
}

INSTANTIATE_TEST_SUITE_P(Programs, render_pictures, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<picture_case>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace

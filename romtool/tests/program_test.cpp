// The Baxtrel program itself: exit codes, and the header dated by the local clock.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace {

struct program_result {
    int code;
    std::string out;
};

// Runs the built executable through the shell, with both streams redirected into the scratch
// directory. `args` goes into the command as it is, so callers quote their paths. Standard error
// is not returned but stays in the file "stderr" until the next call in that directory.
program_result run_program(const fileio_test::scratch_dir& dir, const std::string& args)
{
    std::string command = std::string("'") + BAXTREL_EXE + "' " + args + " >'" + dir / "stdout" +
                          "' 2>'" + dir / "stderr" + "'";
    int status = std::system(command.c_str());
    // A program ended by a signal has no exit code and is reported as -1, which no expected code
    // equals.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text(dir / "stdout")};
}

std::tm local_now()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string date_text(const char* format, const std::tm& date)
{
    char text[32];
    std::strftime(text, sizeof text, format, &date);
    return text;
}

TEST(BaxtrelProgram, ExitCodes)
{
    fileio_test::scratch_dir dir;
    EXPECT_EQ(run_program(dir, "").code, 1);
    EXPECT_EQ(run_program(dir, "'" + dir / "absent.abs" + "'").code, 1);
}

TEST(BaxtrelProgram, DatesTheHeaderWithTheLocalDay)
{
    fileio_test::scratch_dir dir;
    write_file(dir / "prog.abs", read_file(SMALL_SREC));
    std::tm before = local_now();
    program_result r = run_program(dir, "'" + dir / "prog.abs" + "'");
    std::tm after = local_now();
    ASSERT_EQ(r.code, 0) << read_text(dir / "stderr");
    bytes image = read_file(SMALL_BIN);
    bytes rom = read_file(dir / "prog.bin");
    bool matches = false;
    for (const std::tm& day : {before, after})
        matches = matches ||
                  rom == padded_output(with_header(image, image.size(), date_text("@Pelvar %Y.%b", day),
                                                   date_text("GM 0%Y%m-%d", day)));
    EXPECT_TRUE(matches);
}

}  // namespace

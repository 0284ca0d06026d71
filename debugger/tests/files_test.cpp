// The debugger's files: a ROM that is no regular file or too large is
// refused unread, the debug log never waits on a FIFO, and a bug report
// never replaces the ROM.
#include "bad_inputs.h"
#include "debugger_logic.h"
#include "fake_core.h"
#include "fake_view.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Only fills the parameter of start(); the fake core stores it and makes no calls to it.
int32_t no_callback(int32_t, int32_t) { return 1; }

struct files_test : ::testing::Test {
    // Declared first and so destroyed last: the folder still exists when TearDown stops the logic.
    fileio_test::scratch_dir dir;
    fake_view view;
    std::unique_ptr<debugger_logic> logic;

    void SetUp() override
    {
        fake_reset();
        logic = std::make_unique<debugger_logic>(fake_core(), view, nullptr);
    }
    void TearDown() override { logic->stop(); }
};

TEST_F(files_test, roms_that_are_no_regular_file_or_larger_than_cartridge_space_are_refused)
{
    logic->start(no_callback, dir.path());
    // One byte over the limit is the smallest size that must be refused. Each bad input has to end
    // in the same single message.
    for (const auto& bad : fileio_test::make_bad_inputs(dir, ROM_MAX_BYTES + 1)) {
        view.messages.clear();
        logic->load_file(bad.path);
        ASSERT_EQ(view.messages.size(), 1u) << bad.kind;
        EXPECT_EQ(view.messages[0].first, "File cann't open or file create error!") << bad.kind;
    }
    EXPECT_EQ(fake_calls("LoadROM"), 0);
    // A refused load must not enable the commands that need a ROM.
    EXPECT_FALSE(view.rom_controls);
}

// Opening a FIFO for writing normally blocks until a reader opens it, so a plain open would hang
// start() here.
TEST(debug_log_files, a_log_name_taken_by_a_fifo_or_folder_is_not_written)
{
    for (const char* kind : {"FIFO", "folder"}) {
        fake_reset();
        fake_view view;
        debugger_logic logic(fake_core(), view, nullptr);
        fileio_test::scratch_dir dir;
        const std::string log = dir / "DebugInfo.txt";
        ASSERT_EQ(std::string(kind) == "FIFO" ? ::mkfifo(log.c_str(), 0644) : ::mkdir(log.c_str(), 0755),
                  0);
        logic.start(no_callback, dir.path());  // returns: no reader is waited for
        fileio_test::write_bytes(dir / "a.bin", {0x4E, 0x71});
        logic.load_file(dir / "a.bin");  // a load is logged, here nowhere
        // The ROM must load even though there is no log to write to.
        EXPECT_EQ(fake_calls("LoadROM"), 1) << kind;
        logic.stop();
        struct stat st {};
        ASSERT_EQ(::stat(log.c_str(), &st), 0);
        // The name must still belong to the FIFO or folder, not to a regular file put in its
        // place.
        EXPECT_FALSE(S_ISREG(st.st_mode)) << kind;
    }
}

TEST_F(files_test, a_bug_report_never_replaces_the_rom)
{
    logic->start(no_callback, dir.path());
    const std::vector<uint8_t> rom(0x200, 0x4E);
    fileio_test::write_bytes(dir / "game.bin", rom);
    logic->load_file(dir / "game.bin");
    // The extra "/./" makes the path differ as text while it names the same file, so comparing the
    // two strings would not notice the clash.
    view.report_path = dir.path() + "/./game.bin";
    logic->bug_report();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].second, box_icon::stop);
    // The message alone is not enough: the ROM's bytes must be unchanged too.
    EXPECT_EQ(fileio_test::read_bytes(dir / "game.bin"), rom);
}

}  // namespace

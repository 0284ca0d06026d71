#include "bad_inputs.h"
#include "bmp_file.h"
#include "fileio.h"
#include "wav_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fileio_test::list_dir;
using fileio_test::read_bytes;
using fileio_test::scratch_dir;
using fileio_test::write_bytes;

constexpr uint64_t limit = 4096;

TEST(ReadFile, RefusesWhatIsNoRegularFileOrTooLargeWithoutReadingIt)
{
    scratch_dir dir;
    // 4 GB of holes: reading it would take the test's memory and time.
    for (const auto& bad : fileio_test::make_bad_inputs(dir, uint64_t{1} << 32)) {
        // Fresh for each kind, so bytes left by the accepted prefix read cannot spoil the
        // emptiness check of the next round.
        std::vector<uint8_t> bytes;
        const fileio::result r = fileio::read_file(bad.path, limit, bytes);
        EXPECT_FALSE(r.ok) << bad.kind;
        EXPECT_NE(r.message.find(bad.path), std::string::npos) << r.message;
        EXPECT_TRUE(bytes.empty()) << bad.kind;
        uint64_t size = 0;
        // Size is no ground for refusal here, so the sparse file alone succeeds; the directory,
        // FIFO and device must still fail.
        EXPECT_EQ(fileio::read_file_prefix(bad.path, limit, bytes, size).ok,
                  std::string(bad.kind) == "oversize")
            << bad.kind;
        fileio::result opened;
        EXPECT_EQ(fileio::open_input_stream(bad.path, limit, opened), nullptr) << bad.kind;
        EXPECT_FALSE(opened.ok) << bad.kind;
    }
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(fileio::read_file(dir / "missing", limit, bytes).ok);
}

TEST(ReadFile, TakesAFileOfExactlyTheLimitAndAPrefixOfALargerOne)
{
    scratch_dir dir;
    std::vector<uint8_t> content(limit + 1);
    // The low byte of i * 7 runs through 256 different values before repeating, so a shifted or
    // shortened read shows up in the comparison.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<uint8_t>(i * 7);
    write_bytes(dir / "over", content);
    // The file "over" already holds 4097 bytes; dropping the last one leaves the 4096 that "exact"
    // gets.
    content.pop_back();
    write_bytes(dir / "exact", content);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(fileio::read_file(dir / "exact", limit, bytes).ok);
    EXPECT_EQ(bytes, content);
    const fileio::result over = fileio::read_file(dir / "over", limit, bytes);
    EXPECT_FALSE(over.ok);
    EXPECT_NE(over.message.find("4097 bytes"), std::string::npos) << over.message;

    fileio::result opened;
    std::FILE* stream = fileio::open_input_stream(dir / "exact", limit, opened);
    ASSERT_NE(stream, nullptr) << opened.message;
    // The first two bytes of the pattern, 0 * 7 and 1 * 7, show that the stream starts at the
    // beginning of the file.
    EXPECT_EQ(std::fgetc(stream), 0);
    EXPECT_EQ(std::fgetc(stream), 7);
    std::fclose(stream);

    uint64_t size = 0;
    ASSERT_TRUE(fileio::read_file_prefix(dir / "over", 16, bytes, size).ok);
    EXPECT_EQ(size, limit + 1);
    // The buffer still held 4096 bytes from the earlier read, so equality also proves that the
    // prefix replaces old content.
    EXPECT_EQ(bytes, std::vector<uint8_t>(content.begin(), content.begin() + 16));
}

// A file whose bytes outrun the size its check saw, as those of a file that
// grows in between do. The files of /proc show it without a race: their
// size is 0 whatever they hold.
TEST(ReadFile, AFileThatOutgrowsItsCheckIsRefusedPastTheLimitAndThePrefixStopsAtTheSize)
{
    const std::string grown = "/proc/self/status";
    struct stat st {};
    if (::stat(grown.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0)
        GTEST_SKIP() << grown << " is not an empty-sized regular file here";
    constexpr uint64_t small = 16;
    std::vector<uint8_t> bytes;
    const fileio::result over = fileio::read_file(grown, small, bytes);
    EXPECT_FALSE(over.ok);
    EXPECT_NE(over.message.find(grown), std::string::npos) << over.message;
    ASSERT_TRUE(fileio::read_file(grown, uint64_t{1} << 20, bytes).ok);
    EXPECT_GT(bytes.size(), small);

    // The prefix holds no more than the size it gives.
    uint64_t size = 1;
    ASSERT_TRUE(fileio::read_file_prefix(grown, small, bytes, size).ok);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(bytes.empty()) << bytes.size();
}

TEST(WriteFile, ReplacesTheTargetWholeAndLeavesNoTemporaryFile)
{
    scratch_dir dir;
    write_bytes(dir / "out", {1, 2, 3, 4, 5, 6});
    const uint8_t data[] = {9, 8};
    ASSERT_TRUE(fileio::write_file(dir / "out", data, sizeof data).ok);
    EXPECT_EQ(read_bytes(dir / "out"), std::vector<uint8_t>({9, 8}));
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out"});
    // The usual mode for a new file: 0666 less the umask.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(fileio::write_file(dir / "new", data, sizeof data).ok);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // A file it replaces keeps its own.
    for (const mode_t mode : {0600u, 0640u, 0444u}) {
        ASSERT_EQ(::chmod((dir / "out").c_str(), mode), 0);
        ASSERT_TRUE(fileio::write_file(dir / "out", data, sizeof data).ok);
        ASSERT_EQ(::stat((dir / "out").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
    }
}

// The temporary lies beside the target while the output is under way, not
// in the current folder nor in any other; the target's folder here is
// neither the current one nor the scratch folder.
TEST(WriteFile, TheTemporaryIsMadeInTheTargetsFolder)
{
    scratch_dir dir;
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    write_bytes(dir / "sub/out", {1, 2, 3});
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    fileio::output_file out;
    const fileio::result begun = fileio::output_begin(out, "sub/out");
    const uint8_t data[] = {4, 5};
    fileio::output_write(out, data, sizeof data);
    const std::vector<std::string> scratch = list_dir(dir.path());
    const std::vector<std::string> sub = list_dir(dir / "sub");
    const fileio::result committed = fileio::output_commit(out);
    std::filesystem::current_path(was);

    ASSERT_TRUE(begun.ok) << begun.message;
    EXPECT_EQ(scratch, std::vector<std::string>{"sub"});
    ASSERT_EQ(sub.size(), 2u);
    EXPECT_EQ(sub[1], "out");
    EXPECT_EQ(sub[0].find('/'), std::string::npos);
    EXPECT_EQ(sub[0][0], '.');
    EXPECT_TRUE(committed.ok) << committed.message;
    EXPECT_EQ(list_dir(dir / "sub"), std::vector<std::string>{"out"});
    EXPECT_EQ(read_bytes(dir / "sub/out"), std::vector<uint8_t>({4, 5}));
}

// An output that goes out of scope uncommitted is abandoned: its temporary
// goes, and the target stays as it was, or absent.
TEST(WriteFile, AnOutputLeftUncommittedLeavesTheTargetAsItWas)
{
    scratch_dir dir;
    const std::vector<uint8_t> old = {1, 2, 3};
    write_bytes(dir / "out", old);
    const uint8_t data[] = {9, 9, 9, 9};
    for (const char* name : {"out", "new"}) {
        SCOPED_TRACE(name);
        {
            fileio::output_file out;
            ASSERT_TRUE(fileio::output_begin(out, dir / name).ok) << out.state.message;
            ASSERT_TRUE(fileio::output_write(out, data, sizeof data));
            EXPECT_EQ(list_dir(dir.path()).size(), 2u);
        }
        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out"});
        EXPECT_EQ(read_bytes(dir / "out"), old);
    }
}

TEST(WriteFile, TakesEveryNameTheFolderTakes)
{
    scratch_dir dir;
    std::string accents;  // 127 two-byte characters
    for (int i = 0; i < 127; ++i)
        accents += "\xC3\xA9";
    const uint8_t data[] = {7};
    for (const std::string& name : {std::string(254, 'n'), std::string(255, 'm'), accents}) {
        const fileio::result r = fileio::write_file(dir / name, data, sizeof data);
        EXPECT_TRUE(r.ok) << name.size() << ": " << r.message;
        EXPECT_EQ(read_bytes(dir / name), std::vector<uint8_t>{7});
    }
    // Two outputs of one long name at once have temporaries of their own,
    // each cut on a whole character (one name cut at either parity).
    for (const std::string& name : {accents, "x" + accents}) {
        fileio::output_file a, b;
        ASSERT_TRUE(fileio::output_begin(a, dir / name).ok) << a.state.message;
        ASSERT_TRUE(fileio::output_begin(b, dir / name).ok) << b.state.message;
        EXPECT_NE(a.temp, b.temp);
        const size_t tag = a.temp.find('.', 1);
        ASSERT_NE(tag, std::string::npos);
        EXPECT_NE(a.temp[tag - 1], '\xC3') << a.temp;
    }
    EXPECT_EQ(list_dir(dir.path()).size(), 3u);
}

TEST(WriteFile, AFailureLeavesTheOldFileAsItWas)
{
    scratch_dir dir;
    const std::vector<uint8_t> old = {1, 2, 3};
    write_bytes(dir / "out", old);
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    const std::vector<uint8_t> big(100000, 0x55);
    // The missing folder fails when the temporary file is created; the other two targets exist and
    // are refused by their type before that.
    struct {
        const char* what;
        std::string path;
    } const cases[] = {{"no such folder", dir / "none/out"},
                       {"target is a folder", dir / "folder"},
                       {"target is a device", "/dev/null"}};
    for (const auto& c : cases) {
        const fileio::result r = fileio::write_file(c.path, big.data(), big.size());
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.message.find(c.path), std::string::npos) << r.message;
    }

    // A write that fails half-way: the file size limit stands in for a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the test
    // process.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again without privileges.
    small.rlim_cur = 50000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The first write can take 50000 of the 100000 bytes; the loop then asks for the rest and gets
    // the error, after which commit removes the temporary file instead of renaming it.
    const fileio::result cut = fileio::write_file(dir / "out", big.data(), big.size());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(read_bytes(dir / "out"), old);
    EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"folder", "out"}));
}

TEST(OpenLog, EmptiesARegularFileAndRefusesTheRestWithoutWaiting)
{
    scratch_dir dir;
    write_bytes(dir / "log.txt", {1, 2, 3});
    fileio::result outcome;
    const int fd = fileio::open_log(dir / "log.txt", outcome);
    ASSERT_GE(fd, 0) << outcome.message;
    EXPECT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
    EXPECT_EQ(read_bytes(dir / "log.txt"), std::vector<uint8_t>{'x'});
    // The size is 0 because the oversize entry is skipped: open_log has no size limit and would
    // accept that regular file.
    for (const auto& bad : fileio_test::make_bad_inputs(dir, 0)) {
        if (std::string(bad.kind) == "oversize")
            continue;
        // The directory and the FIFO without a reader fail in open itself; the device opens and is
        // turned away by the file type check.
        EXPECT_EQ(fileio::open_log(bad.path, outcome), -1) << bad.kind;
        EXPECT_FALSE(outcome.ok) << bad.kind;
    }
}

TEST(CheckOutputs, RefusesAnOutputThatNamesAnInputOrAnotherOutput)
{
    scratch_dir dir;
    write_bytes(dir / "in.bin", {1});
    ASSERT_EQ(::link((dir / "in.bin").c_str(), (dir / "hard").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "in.bin").c_str(), (dir / "soft").c_str()), 0);
    const std::string in = dir / "in.bin";
    struct {
        const char* what;
        std::vector<std::string> outputs;
        bool ok;
    } const cases[] = {
        {"the input itself", {in}, false},
        {"the input by another spelling",
         {dir.path() + "/./../" + dir.path().substr(dir.path().rfind('/') + 1) + "/in.bin"},
         false},
        {"a hard link to the input", {dir / "hard"}, false},
        {"a symbolic link to the input", {dir / "soft"}, false},
        {"two outputs, one new file", {dir / "a.wav", dir / "./a.wav"}, false},
        {"different new files", {dir / "a.wav", "", dir / "b.bmp"}, true},
        // Relative to the current folder, which is the scratch folder here.
        {"a new file and ./ of it", {"a.bin", "./a.bin"}, false},
        {"a new file and its whole path", {"b.bin", dir / "b.bin"}, false},
        {"a new file through sub/..", {"sub/../c.bin", "c.bin"}, false},
        {"a new file through a linked folder", {"sub/d.bin", "link/d.bin"}, false},
        {"one name in two folders", {"f.bin", "sub/f.bin"}, true},
    };
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("sub", (dir / "link").c_str()), 0);
    const std::string was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    for (const auto& c : cases) {
        const fileio::result r = fileio::check_outputs({in}, c.outputs);
        EXPECT_EQ(r.ok, c.ok) << c.what;
        EXPECT_EQ(r.message.empty(), c.ok) << c.what;
    }
    std::filesystem::current_path(was);
}

// A run's outputs go in place together or not at all.
TEST(OutputSet, ReplacesEveryTargetOnlyWhenAllAreComplete)
{
    scratch_dir dir;
    const std::vector<uint8_t> old = {1, 2, 3};
    const std::vector<uint8_t> big(100000, 0x55);
    enum failure { none, cut_short, became_a_folder };
    struct {
        const char* what;
        failure fault;
    } const cases[] = {{"all complete", none},
                       {"the last write cut short", cut_short},
                       {"a target turned into a folder before the commit", became_a_folder}};
    std::signal(SIGXFSZ, SIG_IGN);
    for (const auto& c : cases) {
        for (const char* name : {"a", "b", "c"})
            write_bytes(dir / name, old);
        fileio::output_set set;
        fileio::output_file a, b, last;
        ASSERT_TRUE(fileio::output_set_begin(set, a, dir / "a").ok);
        ASSERT_TRUE(fileio::output_set_begin(set, b, "").ok);  // not asked for
        ASSERT_TRUE(fileio::output_set_begin(set, last, dir / "c").ok);
        EXPECT_TRUE(fileio::output_write(a, big.data(), big.size()));
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = c.fault == cut_short ? 50000 : saved.rlim_cur;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        fileio::output_write(last, big.data(), big.size());
        ::setrlimit(RLIMIT_FSIZE, &saved);
        if (c.fault == became_a_folder) {
            ASSERT_EQ(::unlink((dir / "c").c_str()), 0);
            ASSERT_EQ(::mkdir((dir / "c").c_str(), 0755), 0);
        }
        const fileio::result r = fileio::output_set_commit(set);
        EXPECT_EQ(r.ok, c.fault == none) << c.what;
        EXPECT_EQ(r.message.find(dir / "c") != std::string::npos, c.fault != none) << r.message;
        EXPECT_EQ(read_bytes(dir / "a"), c.fault == none ? big : old) << c.what;
        EXPECT_EQ(read_bytes(dir / "b"), old) << c.what;
        EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"a", "b", "c"})) << c.what;
        std::filesystem::remove_all(dir / "c");
    }
}

// The library hands a signal on to a handler the program had before, once
// its temporaries are gone: as a shared library that links it hands it on
// to the program's own copy. Run in a fresh process, so that this copy of
// the library takes the signal over the program's handler.
std::atomic<const char*> watched_temp{nullptr};
std::atomic<const char*> watched_dir{nullptr};

extern "C" void exit_telling_if_temp_is_gone(int)
{
    const bool gone = ::access(watched_temp.load(), F_OK) != 0 && errno == ENOENT;
    ::rmdir(watched_dir.load());  // the process ends here, without its scratch folder's cleanup
    ::_exit(gone ? 42 : 43);
}

TEST(OutputSignals, AHandlerThatWasThereGetsTheSignalAfterTheTemporariesAreGone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [] {
        static scratch_dir dir;
        static std::string temp;
        std::signal(SIGTERM, exit_telling_if_temp_is_gone);
        static fileio::output_file out;
        if (!fileio::output_begin(out, dir / "out"))
            ::_exit(1);
        temp = dir.path() + "/" + out.temp;
        watched_temp.store(temp.c_str());
        watched_dir.store(dir.path().c_str());
        ::kill(::getpid(), SIGTERM);
        for (;;)
            ::pause();
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(42), "");
}

TEST(WavFile, HeaderFramesAndTheFourGigabyteLimit)
{
    scratch_dir dir;
    // Two frames of two samples. The negative values and 0x1234 reveal a wrong sign or byte order:
    // -0x8000 is stored as 00 80.
    const int16_t frames[] = {1, -1, 0x1234, -0x8000};
    ASSERT_TRUE(fileio::write_wav(dir / "a.wav", frames, 2).ok);
    const std::vector<uint8_t> b = read_bytes(dir / "a.wav");
    // Two frames make 8 data bytes, so the RIFF size is 36 + 8 = 44. The rate 22050 is 0x5622, and
    // 22050 * 4 = 88200 bytes a second is 0x15888, both lowest byte first.
    const std::vector<uint8_t> want = {
        'R', 'I', 'F', 'F', 44, 0, 0,    0,    'W', 'A', 'V',  'E',  'f',  'm',  't',  ' ', 16, 0,
        0,   0,   1,   0,   2,  0, 0x22, 0x56, 0,   0,   0x88, 0x58, 1,    0,    4,    0,   16, 0,
        'd', 'a', 't', 'a', 8,  0, 0,    0,    1,   0,   0xFF, 0xFF, 0x34, 0x12, 0x00, 0x80};
    EXPECT_EQ(b, want);

    // Written frame by frame from two sides, the file is the same.
    fileio::wav_output wav;
    ASSERT_TRUE(fileio::wav_begin(wav, dir / "b.wav").ok);
    const int16_t left[] = {1, 0x1234}, right[] = {-1, -0x8000};
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(fileio::wav_write_sides(wav, left + i, right + i, 1));
    ASSERT_TRUE(fileio::wav_finish(wav).ok);
    EXPECT_EQ(read_bytes(dir / "b.wav"), want);

    // The check works on numbers alone and creates no x.wav, so the limit can be tested without a
    // 4 GB file.
    EXPECT_TRUE(fileio::wav_check_frames("x.wav", fileio::wav_max_frames).ok);
    const fileio::result over = fileio::wav_check_frames("x.wav", fileio::wav_max_frames + 1);
    EXPECT_FALSE(over.ok);
    // The limit is 1073741814 frames; one more, divided by 22050, still gives 48695 whole seconds,
    // which is 13:31:35.
    EXPECT_NE(over.message.find("13:31:35 long"), std::string::npos) << over.message;
}

TEST(BmpFile, BottomRowFirstWithRowsPaddedToFourBytes)
{
    // 1 x 2 picture in a stride of 2: top red, bottom blue; the second column is not drawn.
    const uint32_t pixels[] = {0xFF0000, 0x777777, 0x0000FF, 0x777777};
    const std::vector<uint8_t> b = fileio::bmp_bytes(pixels, 1, 2, 2);
    // One pixel takes 3 bytes and is padded to 4, so two rows add 8 to the 54 bytes of headers;
    // the total, 62, is the size field at offset 2.
    ASSERT_EQ(b.size(), 54u + 2 * 4);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(b[2], 62);
    EXPECT_EQ(b[10], 54);
    EXPECT_EQ(b[18], 1);
    EXPECT_EQ(b[22], 2);
    EXPECT_EQ(b[28], 24);
    // Pixels are stored blue, green, red: the bottom blue row comes first as FF 00 00 plus a
    // padding byte, then the red one as 00 00 FF plus padding.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.end()),
              (std::vector<uint8_t>{0xFF, 0, 0, 0, 0, 0, 0xFF, 0}));
}

}  // namespace

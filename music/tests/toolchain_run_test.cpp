// The Output command's run of the assembler, with fake assemblers that fail
// in each way the real one might.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "format_text.h"
#include "output_object.h"
#include "toolchain_texts.h"
#include "output_test_support.h"

namespace cadenzo::test {
namespace {

// A converted one-song document, an existing target file and a place for a fake assembler. The
// tools have a scratch directory apart from the document's, and `tools` is declared before the
// paths that are built from it.
struct ToolchainFixture {
    ToolchainFixture()
    {
        f.AddSong("tune.mid", ScriptedSong({Note(0, 0, TestInstrument(1), 4, 0x28B), KeyOff(8, 0)}, 10));
        f.doc->ConvertAll();
        // Dropped so that a test can compare the whole progress list with what the Output command
        // alone adds.
        f.host.progress.clear();
        // The old content shows whether a failed run touched the target.
        WriteText(target, "the user's old object");
    }
    // A fake assembler: its arguments and directory are recorded in `log`,
    // then `body` runs.
    int Output(const std::string& body, std::chrono::milliseconds limit = kAssemblerTimeLimit)
    {
        // The arguments count from $1 as -M, -m68000, --fatal-warnings, -o, object, source, so $5
        // is the object and $6 the source. The log is written before `body`, so even a body that
        // fails or hangs leaves a record.
        WriteScript(fake,
                    "echo \"$@\" > " + log + "\necho \"$(dirname \"$6\")\" >> " + log + "\n" + body);
        ToolchainSettings settings;
        settings.assembler = fake;
        settings.time_limit = limit;
        return OutputMusicObject(*f.doc, target, settings, f.host, f.host);
    }
    std::string LastMessage() const { return f.host.messages.empty() ? "" : f.host.messages.back(); }
    // The private directory the fake assembler ran in.
    std::string RunDir() const
    {
        // The directory is the log's second line. For "a b\n/tmp/q\n" the first newline is at 3
        // and the next at 10, so 10 - 3 - 1 = 6 characters are taken from position 4.
        const std::string text = ReadText(log);
        const std::size_t line = text.find('\n');
        return text.substr(line + 1, text.find('\n', line + 1) - line - 1);
    }

    OutputFixture f;
    fileio_test::scratch_dir tools;
    std::string fake = tools / "fake-as";
    std::string log = tools / "fake-as.log";
    std::string target = tools / "song.v2.obj";
};

TEST(ToolchainRun, AssemblerGetsItsArgumentsAndTheObjectReplacesTheTarget)
{
    ToolchainFixture t;
    // The grep proves that the source was complete on disk when the assembler started; status 3
    // would make the command return 0.
    ASSERT_EQ(t.Output("grep -q _TotalMusic \"$6\" || exit 3\necho object > \"$5\"\n"), 1)
        << t.LastMessage();
    const std::string dir = t.RunDir();
    // The name keeps everything before the last dot.
    EXPECT_EQ(ReadText(t.log), "-M -m68000 --fatal-warnings -o " + dir + "/song.v2.obj " + dir +
                                   "/song.v2.src\n" + dir + "\n");
    EXPECT_EQ(ReadText(t.target), "object\n");
    EXPECT_FALSE(std::filesystem::exists(dir)) << "the private directory is removed";
    EXPECT_FALSE(std::filesystem::exists(t.target + ".part"));
    EXPECT_EQ(t.f.host.progress, (std::vector<std::string>{"wait", "end wait"}));
}

TEST(ToolchainRun, FailuresAreReportedAndLeaveTheTargetAlone)
{
    // The two cases that exit with 0 show that the status alone is not enough: an object must
    // exist and hold at least a byte.
    const struct {
        const char* name;
        const char* body;
        const char* message;
        const char* output;  // what the user must see of the assembler's output
    } cases[] = {
        {"error", "echo 'tune.src:12: Error: bad expression' >&2\necho partial > \"$5\"\nexit 1\n",
         texts::kAssemblerFailed, "tune.src:12: Error: bad expression"},
        {"empty object", ": > \"$5\"\nexit 0\n", texts::kNoObjectFile, ""},
        {"no object", "exit 0\n", texts::kNoObjectFile, ""},
        {"signal", "kill -9 $$\n", texts::kAssemblerFailed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolchainFixture t;
        EXPECT_EQ(t.Output(c.body), 0);
        ASSERT_EQ(t.f.host.messages.size(), 1u);
        const std::string expected = FormatText(c.message, t.fake);
        // Only the start is compared, because the assembler's own output may follow the message on
        // further lines.
        EXPECT_EQ(t.LastMessage().substr(0, expected.size()), expected);
        // An empty `output` is found at position 0, so the cases without one pass here.
        EXPECT_NE(t.LastMessage().find(c.output), std::string::npos) << t.LastMessage();
        EXPECT_EQ(ReadText(t.target), "the user's old object");
        EXPECT_FALSE(std::filesystem::exists(t.RunDir()));
    }
}

TEST(ToolchainRun, HangingAssemblerIsEndedAtTheTimeLimit)
{
    ToolchainFixture t;
    const auto start = std::chrono::steady_clock::now();
    // The shell waits for a sleep in the background, so the run has a second process to end. The
    // 10 seconds below lie between the 1 second limit and the 30 seconds of the sleep.
    EXPECT_EQ(t.Output("sleep 30 &\nwait\n", std::chrono::milliseconds(1000)), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_EQ(t.LastMessage(), FormatText(texts::kAssemblerTimedOut, t.fake));
    EXPECT_EQ(ReadText(t.target), "the user's old object");
    EXPECT_FALSE(std::filesystem::exists(t.RunDir()));
}

TEST(ToolchainRun, MissingAssemblerOrRefusedSongEndsBeforeAnyRun)
{
    ToolchainFixture t;
    ToolchainSettings missing;
    missing.assembler = t.tools / "no-such-as";
    EXPECT_EQ(OutputMusicObject(*t.f.doc, t.target, missing, t.f.host, t.f.host), 0);
    EXPECT_EQ(t.LastMessage(), FormatText(texts::kAssemblerNotStarted, missing.assembler));

    // 65536 steps, which the source writer must refuse with a message that names the song.
    std::vector<SongStep> steps(0x10000, KeyOff(1, 0));
    t.f.AddSong("huge.mid", ScriptedSong(std::move(steps), 1));
    t.f.doc->ConvertAll();
    EXPECT_EQ(t.Output("echo ran > \"$5\"\n"), 0);
    EXPECT_NE(t.LastMessage().find("huge.mid"), std::string::npos) << t.LastMessage();
    // Every script made by Output writes the log first, so a missing log means that nothing was
    // started.
    EXPECT_FALSE(std::filesystem::exists(t.log)) << "the assembler must not run";
    EXPECT_EQ(ReadText(t.target), "the user's old object");
}

// The document comes from `d`, which has no drum samples; `t` only lends its target, its log and
// the place for the fake assembler.
TEST(ToolchainRun, DrumThatCannotBeLoadedEndsTheCommandBeforeTheRun)
{
    DocFixture d;  // no drum samples anywhere
    // The script is stored under the same path that is added next, since the fake converters look
    // it up by path.
    d.converters.scripts[d.dir / "beat.mid"] = ScriptedSong({Drum(0, 36)}, 4);
    ASSERT_EQ(d.doc->AddMusicFile(d.dir / "beat.mid", 1), 1);
    ToolchainFixture t;
    WriteScript(t.fake, "echo ran > " + t.log + "\n");
    ToolchainSettings settings;
    settings.assembler = t.fake;
    EXPECT_EQ(OutputMusicObject(*d.doc, t.target, settings, d.host, d.host), 0);
    ASSERT_EQ(d.host.messages.size(), 1u);
    EXPECT_NE(d.host.messages[0].find("8_KICK1.wav"), std::string::npos) << d.host.messages[0];
    EXPECT_FALSE(std::filesystem::exists(t.log)) << "the assembler must not run";
    EXPECT_EQ(ReadText(t.target), "the user's old object");
}

TEST(ToolchainRun, ATargetThatNamesAListedMusicFileIsRefusedBeforeTheRun)
{
    ToolchainFixture t;
    // The listed path gets real content, so that an overwritten file would show.
    WriteText(t.f.dir / "tune.mid", "the user's tune");
    // Output reads `target` when it is called, so it can be changed after the fixture is built.
    t.target = t.f.dir / "tune.mid";
    EXPECT_EQ(t.Output("echo object > \"$5\"\n"), 0);
    EXPECT_EQ(t.LastMessage(), FormatText(texts::kObjectNotCopied, t.target));
    EXPECT_FALSE(std::filesystem::exists(t.log)) << "the assembler must not run";
    EXPECT_EQ(ReadText(t.target), "the user's tune");
}

TEST(ToolchainRun, AssemblerIsFoundOnThePath)
{
    fileio_test::scratch_dir bin;
    WriteScript(bin / kAssemblerName, "exit 0\n");
    const char* old = std::getenv("PATH");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("PATH", ("/nonexistent:" + bin.path() + ":" + saved).c_str(), 1);
    EXPECT_EQ(FindAssembler(""), bin / kAssemblerName);
    // A given setting comes back as it is, without a look at the disk or at PATH.
    EXPECT_EQ(FindAssembler("/opt/as"), "/opt/as");
    setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(FindAssembler(""), "");
    // The environment belongs to the whole process, so later tests would otherwise run with the
    // changed PATH.
    setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace cadenzo::test

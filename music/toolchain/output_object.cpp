/*
 * Turns a document into an object file by way of an outside assembler. The source, the raw object
 * and the assembler's messages are made in a private temporary directory, and the target is
 * replaced only after the assembler has succeeded with a non-empty object. Each step returns 1, or
 * shows a message and returns 0, which stops the steps after it. Clashes between the target and
 * the document's own files are ruled out before anything is written.
 */
#include "output_object.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "build_music_exception.h"
#include "file_bytes.h"
#include "format_text.h"
#include "music_source.h"
#include "temp_dir.h"
#include "toolchain_texts.h"
#include "fileio.h"

namespace cadenzo {

namespace {

constexpr char kSourceExtension[] = ".src";
constexpr char kObjectExtension[] = ".obj";
constexpr char kOutputExtension[] = ".out";
// An object larger than this is not the assembler's work.
constexpr uint64_t kMaxObjectBytes = uint64_t{1} << 30;

// Pairs the two cursor calls, so that the cursor ends on every return and when an exception passes
// through.
class WaitCursor {
public:
    explicit WaitCursor(IProgress& progress) : m_Progress(progress) { m_Progress.BeginWaitCursor(); }
    ~WaitCursor() { m_Progress.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    IProgress& m_Progress;
};

struct ExportPaths {
    std::string source;
    std::string object;
    std::string output;  // the assembler's messages
};

// Returns 0 in every case, so that a caller can report and give up in one statement. A non-empty
// detail goes on a new line below the message.
int Fail(IMessageBox& messages, const char* pattern, const std::string& value,
         const std::string& detail = {})
{
    std::string text = FormatText(pattern, value);
    if (!detail.empty())
        text += "\n" + detail;
    messages.Show(text);
    return 0;
}

// 1 when the source is complete on disk; 0 after a message.
int WriteSource(const CCadenzoDoc& doc, const std::string& path, IMessageBox& messages)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return Fail(messages, texts::kSourceNotWritten, path);
    try {
        WriteMusicSource(doc, out);
    } catch (const CBuildMusicException& e) {
        messages.Show(e.Text());
        return 0;
    }
    // Buffered bytes may reach the disk only now, so a full disk can show up as late as this; the
    // stream is tested again after the close.
    out.close();
    if (!out)
        return Fail(messages, texts::kSourceNotWritten, path);
    return 1;
}

// 1 when the assembler ended with status 0 and left a non-empty object.
int Assemble(const std::string& assembler, const ExportPaths& paths, std::chrono::milliseconds limit,
             IMessageBox& messages)
{
    std::error_code error;
    std::filesystem::remove(paths.object, error);  // never copy a stale object
    const RunResult run =
        RunProgram(AssemblerArguments(assembler, paths.object, paths.source), paths.output, limit);
    switch (run.outcome) {
    case kRunNotStarted: return Fail(messages, texts::kAssemblerNotStarted, assembler, run.output);
    case kRunTimedOut: return Fail(messages, texts::kAssemblerTimedOut, assembler, run.output);
    case kRunKilled: return Fail(messages, texts::kAssemblerFailed, assembler, run.output);
    case kRunExited: break;
    }
    // --fatal-warnings makes the assembler fail on a warning, so warnings end up here as well.
    if (run.exit_status != 0)
        return Fail(messages, texts::kAssemblerFailed, assembler, run.output);
    // For a missing file the size is a meaningless large number and only `error` tells, so both
    // are tested.
    const uint64_t size = std::filesystem::file_size(paths.object, error);
    if (error || size == 0)
        return Fail(messages, texts::kNoObjectFile, assembler, run.output);
    return 1;
}

int CopyObject(const std::string& object, const std::string& target, IMessageBox& messages)
{
    const std::optional<FilePrefix> file = ReadFilePrefix(object, kMaxObjectBytes);
    // Fewer bytes than the file's size mean that the object is over the limit and was read in
    // part; such a piece must not reach the target.
    if (!file || file->bytes.size() != file->file_size || file->bytes.empty() ||
        WriteFileReplacing(target, file->bytes) == 0) {
        return Fail(messages, texts::kObjectNotCopied, target);
    }
    return 1;
}

int RunExport(const CCadenzoDoc& doc, const std::string& target, const ToolchainSettings& settings,
              const std::string& dir, IMessageBox& messages)
{
    // The object never replaces the project or a file that it reads.
    std::vector<std::string> inputs = doc.InputPaths();
    // The project file is added by hand, so that the check covers it together with the input
    // paths.
    inputs.push_back(doc.GetPathName());
    if (!fileio::check_outputs(inputs, {target}))
        return Fail(messages, texts::kObjectNotCopied, target);
    const std::string assembler = FindAssembler(settings.assembler);
    if (assembler.empty())
        return Fail(messages, texts::kNoAssembler, kAssemblerName);
    const std::string name = ObjectBaseName(target);
    // The names are simply joined, so `dir` has to end with a '/'. A target "/x/song.v2.obj" gives
    // song.v2.src, song.v2.obj and song.v2.out.
    const ExportPaths paths{dir + name + kSourceExtension, dir + name + kObjectExtension,
                            dir + name + kOutputExtension};
    // && stops at the first step that fails, so the user gets that step's message and no later
    // one.
    return WriteSource(doc, paths.source, messages) == 1 &&
           Assemble(assembler, paths, settings.time_limit, messages) == 1 &&
           CopyObject(paths.object, target, messages) == 1;
}

}  // namespace

std::string ObjectBaseName(const std::string& target)
{
    std::string name = std::filesystem::path(target).filename().string();
    const std::size_t dot = name.find_last_of('.');
    // A dot in first place is part of the name: ".obj" stays whole, where cutting would leave an
    // empty name.
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

int OutputMusicObject(const CCadenzoDoc& doc, const std::string& target,
                      const ToolchainSettings& settings, IMessageBox& messages, IProgress& progress)
{
    // Declared before the directory, so it is destroyed after it and the cursor lasts through the
    // clean-up.
    WaitCursor wait(progress);
    PrivateTempDir dir;
    if (!dir.Made())
        return Fail(messages, texts::kNoTempDir, "");
    const int done = RunExport(doc, target, settings, dir.Path(), messages);
    // Copied before Remove, so that the message can still name the directory.
    const std::string kept = dir.Path();
    // A directory that stays behind is reported but leaves the result alone, since the object may
    // already be in place.
    if (dir.Remove() == 0)
        Fail(messages, texts::kTempDirLeft, kept);
    return done;
}

}  // namespace cadenzo

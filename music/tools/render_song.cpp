#include "render_song.h"

#include <array>
#include <vector>

#include "fileio.h"

#include "cadenzo_converters.h"
#include "cadenzo_doc.h"
#include "drum_samples.h"
#include "preview_player.h"
#include "wav_file.h"

namespace cadenzo {

namespace {

constexpr uint32_t kChunkFrames = 1024;

class RecordedExit final : public IProgramExit {
public:
    void Exit(int code) override { exited = true, this->code = code; }
    bool exited = false;
    int code = 0;
};

// Every file a run reads: the song, the default library and the drums. The
// WAV may replace none of them.
std::vector<std::string> FilesRead(const std::string& input, const DataPaths& paths)
{
    std::vector<std::string> files = DataFilesRead(paths);
    files.push_back(input);
    return files;
}

// The frames by which the song has certainly ended: every delta, the tick
// that finds the end, and one to spare.
uint64_t SongFrames(const PreviewPlayBlock& block)
{
    uint64_t ticks = 2;
    for (const MusicEvent& e : block.song.events)
        ticks += e.delta;
    return (ticks + 1) * kPreviewRate * kTickMilliseconds / 1000;
}

// The most frames the render can write: it stops at the first whole chunk
// past the song's frames and the tail.
uint64_t RenderBound(const PreviewPlayBlock& block)
{
    const uint64_t limit = SongFrames(block) + kRenderTailFrames;
    return (limit + kChunkFrames - 1) / kChunkFrames * kChunkFrames;
}

// Renders the song until it ends by itself, then the tail.
bool RenderToFile(PreviewPlayBlock block, fileio::wav_output& wav)
{
    const uint64_t limit = SongFrames(block) + kRenderTailFrames;
    StartPlay(std::move(block));
    std::array<int16_t, 2 * kChunkFrames> buffer{};
    uint64_t done = 0;
    uint64_t tail = 0;
    while (done < limit && tail < kRenderTailFrames) {
        RenderPreview(buffer.data(), kChunkFrames);
        if (!fileio::wav_write(wav, buffer.data(), kChunkFrames))
            return false;
        done += kChunkFrames;
        if (GetPlayState() == kPlayStopped)
            tail += kChunkFrames;
    }
    return true;
}

}  // namespace

int RenderSongToWav(const RenderRequest& request, IMessageBox& messages)
{
    static_assert(kPreviewRate == fileio::wav_rate);
    const DataPaths paths = CurrentDataPaths();
    const fileio::result paths_ok =
        fileio::check_outputs(FilesRead(request.input, paths), {request.output});
    if (!paths_ok) {
        messages.Show(paths_ok.message);
        return 1;
    }
    NullProgress progress;
    NullProfile profile;
    RecordedExit exit;
    CadenzoConverters converters;
    CCadenzoDoc doc(DocumentHost{messages, progress, profile, exit, converters}, paths);
    if (exit.exited)
        return 1;
    if (doc.AddMusicFile(request.input, 0) != 1)
        return 1;
    if (request.polyphony)
        doc.SetPolyphony(0, *request.polyphony);
    doc.ConvertAll();
    std::optional<PreviewPlayBlock> block = doc.BuildPlayBlock();
    if (!block) {
        // A damaged file has had the pipeline's message; a silent one has not.
        messages.Show(request.input + ": no music events to render");
        return 1;
    }
    // A damaged file can ask for days of sound: refuse it before writing.
    const fileio::result fits = fileio::wav_check_frames(request.output, RenderBound(*block));
    if (!fits) {
        messages.Show(fits.message);
        return 1;
    }
    if (InitPlayer(PreviewHost{messages, progress, paths, nullptr}) != 1)
        return 1;
    fileio::wav_output wav;
    if (fileio::wav_begin(wav, request.output))
        RenderToFile(std::move(*block), wav);
    const fileio::result written = fileio::wav_finish(wav);
    ShutdownPlayer();
    if (!written)
        messages.Show(written.message);
    return written ? 0 : 1;
}

}  // namespace cadenzo

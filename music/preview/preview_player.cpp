// Start-up and shutdown of the player and the transport: Start, Pause,
// Stop and Rewind.
#include <utility>

#include "preview_state.h"
#include "preview_texts.h"
#include "ym2612.h"
#include "ym2612_clock.h"

namespace cadenzo::preview {

namespace {

using Build = ym2612_converter_build;

void LoadDrums(PlayerState& p, const PreviewHost& host)
{
    for (int note = 0; note < kMidiNotes; ++note) {
        const uint8_t n = static_cast<uint8_t>(note);
        p.drums[n] = LoadPreviewDrum(PreviewDrumPath(host.paths, n), host.messages);
    }
}

void ReleaseDrums(PlayerState& p)
{
    // The drum voice points into `drums`, so it is cleared before the samples it may refer to are
    // destroyed.
    p.drum = DrumVoice{};
    for (std::optional<PreviewDrumSample>& d : p.drums)
        d.reset();
}

// Clears the position, the levels and the flags (the range stays).
void ClearStatus(PlayerState& p)
{
    const uint32_t range = p.status.range;
    p.status = PreviewStatus{};
    p.status.range = range;
}

// Opens the sound output; with none given, the caller pulls the frames.
bool OpenOutput(PlayerState& p, const PreviewHost& host)
{
    p.device = host.device;
    if (p.device == nullptr)
        return true;
    if (p.device->Open(kPreviewRate, RenderPreview))
        return true;
    // Forgetting the device here keeps the ShutdownPlayer call that follows a failure from closing
    // an output that did not open.
    p.device = nullptr;
    return false;
}

// Runs with the lock held. Cursor, accumulated deltas and tick are reset together because an event
// falls due when the accumulated sum plus its delta reaches the tick; a stale value in one would
// shift the whole song.
void InstallBlock(PlayerState& p, PreviewPlayBlock block)
{
    p.block = std::move(block);
    p.block->cursor = 0;
    p.accumulated = 0;
    p.tick = 0;
    // Turning the DAC off lets the sixth channel sound as an FM channel.
    preview_write_part0(p, kDacRegister, 0);
    KeyAllOff(p);
    p.status = PreviewStatus{};
    p.status.range = p.block->song.tick_count;
}

}  // namespace

PlayerState& Player()
{
    static PlayerState state;
    return state;
}

}  // namespace cadenzo::preview

namespace cadenzo {

using preview::Player;
using preview::PlayerState;

// Calling this again while the player is ready returns 1 without reloading or reopening anything.
// The first call does its loading and chip creation under the lock and sets `ready` last.
int InitPlayer(const PreviewHost& host)
{
    PlayerState& p = Player();
    {
        std::lock_guard<std::mutex> guard(p.lock);
        if (p.ready)
            return 1;
        p.status = PreviewStatus{};
        p.status.range = preview::kInitialRange;
        host.progress.BeginWaitCursor();
        preview::LoadDrums(p, host);
        host.progress.EndWaitCursor();
        // Without chips there is nothing to preview; the program runs on.
        if (ym2612_create<preview::Build>(kPreviewChips, ym2612_console_clock, kPreviewRate) != 0) {
            preview::ReleaseDrums(p);
            return 0;
        }
        // RenderPreview compares these two counters to decide when a tick is due, so they restart
        // together; tick 0 then falls on frame 0.
        p.clock_ticks = 0;
        p.frames_done = 0;
        p.play_state = kPlayStopped;
        p.ready = true;
    }
    // The output pulls under the lock, so it is opened without holding it.
    if (preview::OpenOutput(p, host))
        return 1;
    host.messages.Show(texts::kNoSoundOutput);
    // ShutdownPlayer takes the lock itself, and the mutex is not recursive, so the guard's scope
    // has to end before this call.
    ShutdownPlayer();
    return 0;
}

void ShutdownPlayer()
{
    PlayerState& p = Player();
    // The output is closed without the lock, so a render already waiting for it can finish. Once
    // `ready` is false under the lock, a direct RenderPreview call yields silence and does not
    // touch the destroyed chips.
    if (p.device != nullptr) {
        p.device->Close();
        p.device = nullptr;
    }
    std::lock_guard<std::mutex> guard(p.lock);
    if (!p.ready)
        return;
    p.ready = false;
    p.block.reset();
    p.play_state = kPlayStopped;
    preview::ReleaseDrums(p);
    ym2612_destroy<preview::Build>();
}

void StartPlay(PreviewPlayBlock block)
{
    PlayerState& p = Player();
    std::lock_guard<std::mutex> guard(p.lock);
    if (!p.ready)
        return;
    // A song that ended by itself is also in the stopped state, so starting again installs the new
    // block from its beginning.
    if (p.play_state == kPlayStopped)
        preview::InstallBlock(p, std::move(block));
    // Paused or playing: the block given is dropped and the song goes on.
    p.play_state = kPlayPlaying;
}

void PausePlay()
{
    PlayerState& p = Player();
    std::lock_guard<std::mutex> guard(p.lock);
    if (p.ready)
        p.play_state = kPlayPaused;
}

// Drops the song and silences the FM channels under the lock, then sends the meter a copy of the
// cleared status after releasing it. A meter that calls back into the player therefore does not
// deadlock. The status range survives the clearing.
void StopPlay()
{
    PlayerState& p = Player();
    PreviewStatus status;
    {
        std::lock_guard<std::mutex> guard(p.lock);
        if (!p.ready)
            return;
        p.block.reset();
        p.play_state = kPlayStopped;
        preview::KeyAllOff(p);
        preview::ClearStatus(p);
        status = p.status;
    }
    preview::SendStatus(p, status);
}

void RewindPlay()
{
    PlayerState& p = Player();
    PreviewStatus status;
    {
        std::lock_guard<std::mutex> guard(p.lock);
        if (!p.ready)
            return;
        // Keys go off before the position moves back, because the key-offs of notes now sounding
        // lie ahead of the old cursor and would not come up in time.
        preview::KeyAllOff(p);
        p.accumulated = 0;
        p.tick = 0;
        if (p.block)
            p.block->cursor = 0;
        preview::ClearStatus(p);
        status = p.status;
    }
    preview::SendStatus(p, status);
}

// The state is atomic, so it can be read without waiting for a render that holds the lock.
int GetPlayState() { return Player().play_state.load(); }

int HasPlayBlock()
{
    PlayerState& p = Player();
    std::lock_guard<std::mutex> guard(p.lock);
    return p.block ? 1 : 0;
}

void SetPreviewMeter(IPreviewMeter* meter) { Player().meter = meter; }

void SetPreviewPort(IPreviewPort* port) { Player().port = port; }

}  // namespace cadenzo

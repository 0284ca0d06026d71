// The sequencer: a tick every 16 ms of rendered sound plays the events that
// have fallen due, and the render between ticks runs the chip and the drum.
#include <algorithm>

#include "preview_state.h"
#include "ym2612.h"

namespace cadenzo::preview {

namespace {

using Build = ym2612_converter_build;
constexpr int kRenderChip = 1;

// The song has played its last event: it ends by itself, and every
// channel is keyed off so that no note drones on.
void EndSong(PlayerState& p)
{
    p.status.position = 0;
    p.play_state = kPlayStopped;
    KeyAllOff(p);
}

void PlayDueEvents(PlayerState& p)
{
    PreviewPlayBlock& b = *p.block;
    const std::vector<MusicEvent>& events = b.song.events;
    if (b.cursor >= events.size())
        EndSong(p);
    while (b.cursor < events.size() && p.accumulated + events[b.cursor].delta <= p.tick) {
        p.status.position = static_cast<uint32_t>(p.tick);
        p.accumulated += events[b.cursor].delta;
        PlayEvent(p, events[b.cursor]);
        ++b.cursor;
    }
    ++p.tick;
}

// Renders `frames` frames of the chip and the drum.
void RenderFrames(PlayerState& p, int16_t* buffer, uint32_t frames)
{
    ym2612_render<Build>(kRenderChip, buffer, static_cast<int>(2 * frames));
    MixDrum(p, buffer, frames);
    p.frames_done += frames;
}

}  // namespace

void RunTick(PlayerState& p)
{
    if (p.block && p.play_state == kPlayPlaying)
        PlayDueEvents(p);
}

void ClearStatusFlags(PlayerState& p)
{
    if (p.started || (p.tick & 3) == 0) {
        p.status.flag.fill(0);
        p.started = false;
    }
}

void SendStatus(const PlayerState& p, const PreviewStatus& status)
{
    if (IPreviewMeter* meter = p.meter.load())
        meter->OnPreviewStatus(status);
}

}  // namespace cadenzo::preview

namespace cadenzo {

using preview::PlayerState;

void RenderPreview(int16_t* buffer, uint32_t frames)
{
    PlayerState& p = preview::Player();
    while (frames > 0) {
        bool ticked = false;
        PreviewStatus status;
        uint32_t n = 0;
        {
            std::lock_guard<std::mutex> guard(p.lock);
            if (!p.ready) {
                std::fill(buffer, buffer + 2 * uint64_t{frames}, int16_t{0});
                return;
            }
            if (p.frames_done >= preview::TickFrame(p.clock_ticks)) {
                // A tick that comes while the previous one still runs is skipped.
                if (!p.in_tick.exchange(true)) {
                    preview::RunTick(p);
                    status = p.status;
                    ticked = true;
                }
                ++p.clock_ticks;
            }
            const uint64_t to_tick = preview::TickFrame(p.clock_ticks) - p.frames_done;
            n = static_cast<uint32_t>(std::min<uint64_t>(frames, to_tick));
            preview::RenderFrames(p, buffer, n);
        }
        if (ticked) {
            preview::SendStatus(p, status);
            std::lock_guard<std::mutex> guard(p.lock);
            preview::ClearStatusFlags(p);
            p.in_tick = false;
        }
        buffer += 2 * n;
        frames -= n;
    }
}

}  // namespace cadenzo

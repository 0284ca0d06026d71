/*
 * Plays the emulated sound from a ring that the device callback reads and the emulation thread
 * fills one segment at a time. The two sides meet in two positions: play_cursor, moved by the
 * callback, and next, moved by sound_write_segment. sound_pacing compares them to tell the
 * emulation thread whether to run frames. sound_setup builds the ring before the device, and
 * sound_release takes them down in the opposite order.
 */
#include "sound_output.h"

#include "md_window.h"
#include "message_box.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace {

// The looping buffer; its bytes are touched only with the device locked
// (the device's callback runs locked).
struct sound_ring {
    uint8_t bytes[SOUND_BUFFER_BYTES];
    // Byte offset into the ring, kept below SOUND_BUFFER_BYTES; written by the callback.
    std::atomic<uint32_t> play_cursor{0};
    // Segment to write next, 0 to 7; written by sound_write_segment.
    std::atomic<uint32_t> next{0};
};

bool subsystem_open = false;  // window thread only
std::atomic<SDL_AudioDeviceID> device{0};
std::atomic<sound_ring*> ring{nullptr};

void play(void* user, Uint8* stream, int length)
{
    sound_ring* r = static_cast<sound_ring*>(user);
    uint32_t cursor = r->play_cursor.load(std::memory_order_relaxed);
    uint32_t left = length > 0 ? static_cast<uint32_t>(length) : 0;
    // Copies in two parts when the request crosses the ring's end: at cursor 11264 a request of
    // 1024 bytes takes the last 512, wraps to 0 and takes 512 more.
    while (left) {
        const uint32_t part = std::min(left, SOUND_BUFFER_BYTES - cursor);
        std::memcpy(stream, r->bytes + cursor, part);
        stream += part;
        left -= part;
        cursor = (cursor + part) % SOUND_BUFFER_BYTES;
    }
    r->play_cursor.store(cursor, std::memory_order_relaxed);
}

bool open_device(sound_ring* r)
{
    SDL_AudioSpec want{};
    want.freq = SOUND_SAMPLE_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = SOUND_CHANNELS;
    want.samples = SOUND_DEVICE_SAMPLES;
    want.callback = play;
    want.userdata = r;
    SDL_AudioSpec have{};
    // No format changes are allowed (last argument 0), so SDL converts where the hardware differs
    // and play() can copy the ring's bytes unchanged.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!id)
        return false;
    device.store(id, std::memory_order_release);
    // SDL opens devices paused; the callback starts running from here.
    SDL_PauseAudioDevice(id, 0);
    return true;
}

}  // namespace

// With next = 3, a cursor in segment 4 (bytes 5888 to 7359) gives SOUND_ONE_FREE, one in segment 3
// gives SOUND_WAIT, and the rest give SOUND_BEHIND. The modulo covers the wrap: next = 7 pairs
// with segment 0.
int sound_pacing(uint32_t next, uint32_t play_cursor)
{
    const uint32_t playing = (play_cursor % SOUND_BUFFER_BYTES) / SOUND_SEGMENT_BYTES;
    if ((next + 1) % SOUND_SEGMENTS == playing)
        return SOUND_ONE_FREE;
    return next != playing ? SOUND_BEHIND : SOUND_WAIT;
}

// May be called again after a failure: each stage is skipped if it already stands, and a ring left
// from a failed open is used again.
int sound_setup()
{
    if (!subsystem_open) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            md_message_box("Create DirectSound fail,Please check it");
            return 0;
        }
        subsystem_open = true;
    }
    if (!md_win_handle()) {
        md_message_box("Sound system setup fail");
        return 0;
    }
    if (device.load(std::memory_order_acquire))
        return 1;
    sound_ring* r = ring.load(std::memory_order_acquire);
    if (!r) {
        r = new (std::nothrow) sound_ring;
        if (!r)
            return 0;
        // Must precede opening the device, which plays the ring before a first segment has been
        // written.
        std::memset(r->bytes, 0, sizeof r->bytes);
        ring.store(r, std::memory_order_release);
    }
    if (!open_device(r)) {
        md_message_box("Create Sound Buffer Fail.");
        return 0;
    }
    return 1;
}

void sound_release()
{
    const SDL_AudioDeviceID id = device.exchange(0);
    // Closing ends the callback, and only then may the ring it reads be freed.
    if (id)
        SDL_CloseAudioDevice(id);
    delete ring.exchange(nullptr);
    if (subsystem_open)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_open = false;
}

void sound_silence()
{
    const SDL_AudioDeviceID id = device.load(std::memory_order_acquire);
    sound_ring* r = ring.load(std::memory_order_acquire);
    if (!id || !r)
        return;
    SDL_LockAudioDevice(id);
    // Both positions stay where they are, so pacing carries on undisturbed.
    std::memset(r->bytes, 0, sizeof r->bytes);
    SDL_UnlockAudioDevice(id);
}

int sound_pacing_test()
{
    sound_ring* r = ring.load(std::memory_order_acquire);
    if (!device.load(std::memory_order_acquire) || !r)
        return SOUND_WAIT;
    return sound_pacing(r->next.load(std::memory_order_relaxed),
                        r->play_cursor.load(std::memory_order_relaxed));
}

// Does not test the pacing itself: called during SOUND_WAIT, it would overwrite the segment being
// played. Without a device or samples, next stays put.
void sound_write_segment(const int16_t* left, const int16_t* right)
{
    const SDL_AudioDeviceID id = device.load(std::memory_order_acquire);
    sound_ring* r = ring.load(std::memory_order_acquire);
    if (!id || !r || !left || !right)
        return;
    const uint32_t next = r->next.load(std::memory_order_relaxed);
    // Interleaved in a local buffer first, so that the device lock, which holds up the callback,
    // covers a single copy of 1472 bytes.
    int16_t pairs[SOUND_SEGMENT_SAMPLES * SOUND_CHANNELS];
    for (uint32_t i = 0; i < SOUND_SEGMENT_SAMPLES; ++i) {
        pairs[2 * i] = left[i];
        pairs[2 * i + 1] = right[i];
    }
    SDL_LockAudioDevice(id);
    std::memcpy(r->bytes + next * SOUND_SEGMENT_BYTES, pairs, SOUND_SEGMENT_BYTES);
    SDL_UnlockAudioDevice(id);
    r->next.store((next + 1) % SOUND_SEGMENTS, std::memory_order_relaxed);
}

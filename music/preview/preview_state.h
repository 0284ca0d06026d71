// The player's process-wide state, shared by its source files. Everything
// but the atomics is guarded by `lock`.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "drum_samples.h"
#include "music_event.h"
#include "preview_player.h"

namespace cadenzo::preview {

inline constexpr int kMidiNotes = 128;
// Status range before any song is installed.
inline constexpr uint32_t kInitialRange = 100;
// One sequencer tick is 16 ms: 22050 x 16 / 1000 = 1764 / 5 frames.
inline constexpr uint64_t kTickFramesNumerator = uint64_t{kPreviewRate} * kTickMilliseconds;
inline constexpr uint64_t kTickFramesDenominator = 1000;

inline constexpr uint8_t kKeyRegister = 0x28;
inline constexpr uint8_t kDacRegister = 0x2B;
inline constexpr uint8_t kAllOperatorsOn = 0xF0;
// Key-register channel values of the six channels (part 1 adds 4).
inline constexpr std::array<uint8_t, kFmChannels> kKeyChannel = {0, 1, 2, 4, 5, 6};

// The drum sample that plays; a new hit cuts the previous one.
struct DrumVoice {
    const PreviewDrumSample* sample = nullptr;
    uint64_t position = 0;  // 16.16 fixed point, in samples of the drum
    uint64_t step = 0;      // drum samples per output frame, 16.16
};

struct PlayerState {
    std::mutex lock;
    bool ready = false;
    std::atomic<int> play_state{kPlayStopped};
    std::optional<PreviewPlayBlock> block;
    uint64_t accumulated = 0;  // sum of the deltas played
    uint64_t tick = 0;         // ticks counted since Start or Rewind while playing
    std::atomic<bool> in_tick{false};
    bool started = false;  // a tick started a note or a drum
    std::array<std::optional<PreviewDrumSample>, kMidiNotes> drums;
    DrumVoice drum;
    PreviewStatus status;
    uint64_t clock_ticks = 0;  // sequencer ticks run since InitPlayer
    uint64_t frames_done = 0;  // frames rendered since InitPlayer
    std::atomic<IPreviewMeter*> meter{nullptr};
    std::atomic<IPreviewPort*> port{nullptr};
    IPreviewSoundDevice* device = nullptr;  // touched only by Init and Shutdown
};

PlayerState& Player();

// The first frame of sequencer tick `n`.
inline uint64_t TickFrame(uint64_t n) { return n * kTickFramesNumerator / kTickFramesDenominator; }

// Everything below runs with the lock held.
// A register write to part 0 or part 1 of the chip: the register to the
// part's address port, then the value to its data port.
void preview_write_part0(PlayerState& p, uint8_t reg, uint8_t value);
void preview_write_part1(PlayerState& p, uint8_t reg, uint8_t value);
void KeyAllOff(PlayerState& p);
void PlayEvent(PlayerState& p, const MusicEvent& event);
void StartDrum(PlayerState& p, uint8_t note);
// Adds the sounding drum into `frames` stereo frames, clipping.
void MixDrum(PlayerState& p, int16_t* buffer, uint32_t frames);
// One sequencer tick (steps under the lock).
void RunTick(PlayerState& p);
void ClearStatusFlags(PlayerState& p);

// Sends a copy of the status to the meter; call without the lock.
void SendStatus(const PlayerState& p, const PreviewStatus& status);

}  // namespace cadenzo::preview

// The preview player: plays one converted song through the converter's
// build of the FM chip and its drum samples, as the console would.
//
// The player is process-wide state behind plain functions. It keeps one
// clock: a sequencer tick every 16 ms of rendered sound, so a song plays
// the same way however the output pulls its buffers. The sound output (or
// a program rendering to a file) pulls stereo frames with RenderPreview;
// the user interface drives StartPlay, PausePlay, StopPlay and RewindPlay
// from its own thread. One lock serialises every register write with every
// render and every change of the play state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "data_paths.h"
#include "host_interfaces.h"
#include "play_block.h"

namespace cadenzo {

inline constexpr uint32_t kPreviewRate = 22050;
inline constexpr int kPreviewChips = 3;
inline constexpr uint32_t kPreviewChannels = 2;

enum PlayState : int { kPlayStopped = 0, kPlayPlaying = 1, kPlayPaused = 2 };

// What the level meter receives after every tick.
struct PreviewStatus {
    uint32_t range = 0;     // tick count of the installed song
    uint32_t position = 0;  // tick of the last event played
    std::array<uint8_t, kFmChannels> level{};
    std::array<uint32_t, kFmChannels> flag{};  // 1: the channel started a note
};

// The level meter's window. Called outside the player's lock: on the
// rendering thread once per tick, and on the caller's thread by StopPlay
// and RewindPlay.
class IPreviewMeter {
public:
    virtual ~IPreviewMeter() = default;
    virtual void OnPreviewStatus(const PreviewStatus& status) = 0;
};

// Renders `frames` interleaved stereo frames (left, right) into `buffer`.
using PreviewPull = std::function<void(int16_t* buffer, uint32_t frames)>;

// The sound output. It calls the pull function from its own thread for
// every buffer it needs, 16-bit stereo at `rate` Hz.
class IPreviewSoundDevice {
public:
    virtual ~IPreviewSoundDevice() = default;
    // false when there is no output to be had.
    virtual bool Open(uint32_t rate, PreviewPull pull) = 0;
    // After Close returns the pull function is not called again.
    virtual void Close() = 0;
};

// Where the player's register writes go; the chip unless a test listens.
class IPreviewPort {
public:
    virtual ~IPreviewPort() = default;
    virtual void Write(unsigned port, uint8_t value) = 0;
};

struct PreviewHost {
    IMessageBox& messages;
    IProgress& progress;
    DataPaths paths;
    // None: nothing pulls by itself and the caller renders with RenderPreview.
    IPreviewSoundDevice* device = nullptr;
};

// Loads the drum samples, creates the chips and opens the sound output.
// 1 ready; 0 after a message when there is no sound output: the program
// runs on without a preview, and Start, Pause, Stop and Rewind do nothing.
int InitPlayer(const PreviewHost& host);
// Closes the output first, so no render runs on what it releases.
void ShutdownPlayer();

// Installs `block` and plays it when stopped; resumes when paused (the
// block given is then dropped).
void StartPlay(PreviewPlayBlock block);
void PausePlay();
// Releases the song and keys every channel off.
void StopPlay();
// Keys every channel off and goes back to the song's first event; the play
// state stays.
void RewindPlay();
int GetPlayState();
// 1 while a song is installed (also after it ended by itself).
int HasPlayBlock();

void SetPreviewMeter(IPreviewMeter* meter);
// Test seam: register writes go to `port` instead of the chip (null: chip).
void SetPreviewPort(IPreviewPort* port);

// Renders the next `frames` stereo frames, running the ticks that fall due
// on the way. Silence when the player is not ready.
void RenderPreview(int16_t* buffer, uint32_t frames);

}  // namespace cadenzo

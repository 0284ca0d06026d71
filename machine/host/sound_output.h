// The sound output: one looping buffer of 8 segments, each one frame of 368
// stereo 16-bit samples at 22050 Hz. The SDL audio device plays it round and
// round; the emulation thread writes the frame it has just run into the next
// segment. Where the device plays decides the pace: a frame with picture when
// exactly one segment is free, frames without picture while the writer is
// behind, nothing while the segment to write is being played.
#pragma once

#include <cstdint>

constexpr uint32_t SOUND_SAMPLE_RATE = 22050;
constexpr uint32_t SOUND_CHANNELS = 2;
constexpr uint32_t SOUND_BYTES_PER_FRAME = 4;  // one stereo sample pair
constexpr uint32_t SOUND_SEGMENTS = 8;
constexpr uint32_t SOUND_SEGMENT_SAMPLES = 368;
constexpr uint32_t SOUND_SEGMENT_BYTES = SOUND_SEGMENT_SAMPLES * SOUND_BYTES_PER_FRAME;  // 1472
constexpr uint32_t SOUND_BUFFER_BYTES = SOUND_SEGMENTS * SOUND_SEGMENT_BYTES;            // 11776
constexpr uint16_t SOUND_DEVICE_SAMPLES = 256;  // what the device takes at a time

// What the pacing test asks the emulation thread to do.
constexpr int SOUND_WAIT = 0;
constexpr int SOUND_BEHIND = 1;    // run frames without picture
constexpr int SOUND_ONE_FREE = 2;  // run one frame with picture

// The decision from the segment to write next and the device's byte position.
int sound_pacing(uint32_t next_segment, uint32_t play_cursor);

// Window thread: opens the device and starts it playing (messages on
// failure); 1 when all of it exists.
int sound_setup();
// Window thread: stops and closes the device.
void sound_release();
// Fills the whole looping buffer with silence.
void sound_silence();
// The pacing test of the live output; SOUND_WAIT without a device.
int sound_pacing_test();
// Writes one frame's samples into the next segment and moves on.
void sound_write_segment(const int16_t* left, const int16_t* right);

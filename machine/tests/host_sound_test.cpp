// The sound output's pacing: the segment to write against the segment the
// device plays.
#include "sound_output.h"

#include <gtest/gtest.h>

namespace {

uint32_t in_segment(uint32_t segment, uint32_t offset = 0)
{
    return segment * SOUND_SEGMENT_BYTES + offset;
}

struct pacing_case {
    uint32_t next;
    uint32_t cursor;
    int expected;
};

TEST(host_sound, pacing_decides_from_the_played_segment)
{
    const pacing_case cases[] = {
        {3, in_segment(4), SOUND_ONE_FREE},
        {3, in_segment(4, SOUND_SEGMENT_BYTES - 4), SOUND_ONE_FREE},
        {3, in_segment(3), SOUND_WAIT},
        {3, in_segment(3, 1000), SOUND_WAIT},
        {3, in_segment(6), SOUND_BEHIND},
        {7, in_segment(0), SOUND_ONE_FREE},  // round the end of the buffer
        {0, in_segment(7), SOUND_BEHIND},
        {3, in_segment(4) + SOUND_BUFFER_BYTES, SOUND_ONE_FREE},  // a cursor past the end wraps
    };
    for (const pacing_case& c : cases)
        EXPECT_EQ(sound_pacing(c.next, c.cursor), c.expected) << c.next << " " << c.cursor;
}

TEST(host_sound, a_writer_behind_catches_up_to_the_segment_before_the_played_one)
{
    const uint32_t cursor = in_segment(6);
    uint32_t next = 3;
    int frames_without_picture = 0;
    while (sound_pacing(next, cursor) == SOUND_BEHIND) {
        next = (next + 1) % SOUND_SEGMENTS;
        ++frames_without_picture;
    }
    EXPECT_EQ(frames_without_picture, 2);
    EXPECT_EQ(next, 5u);
    EXPECT_EQ(sound_pacing(next, cursor), SOUND_ONE_FREE);
}

TEST(host_sound, no_device_means_no_frames)
{
    EXPECT_EQ(sound_pacing_test(), SOUND_WAIT);
    const int16_t samples[SOUND_SEGMENT_SAMPLES] = {};
    sound_write_segment(samples, samples);  // nothing to write into; no effect
    EXPECT_EQ(sound_pacing_test(), SOUND_WAIT);
}

}  // namespace

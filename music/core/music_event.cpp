#include "music/core/music_event.h"

namespace cadenzo {

namespace {

constexpr std::array<uint16_t, 12> kSemitoneFnumber = {523, 554, 587, 622, 659, 698,
                                                       739, 783, 830, 880, 932, 987};
constexpr uint8_t kHighestBlock = 7;

}  // namespace

PackedMusicEvent PackMusicEvent(const MusicEvent& event) {
  const uint32_t word0 = (event.delta & kMaxEventDelta) << 4 | (event.channel & 7u) << 1 |
                         (event.key & 1u);
  const uint32_t word1 = (event.index & kMaxEventIndex) << 2;
  return PackedMusicEvent{
      static_cast<uint8_t>(word0),
      static_cast<uint8_t>(word0 >> 8),
      static_cast<uint8_t>(word1),
      static_cast<uint8_t>(word1 >> 8),
      event.volume,
      event.pan,
      static_cast<uint8_t>((event.fnumber >> 8 & 7u) << 5 | (event.block & 7u) << 2 |
                           (event.kind & 3u)),
      static_cast<uint8_t>(event.fnumber & 0xFFu),
  };
}

MusicEvent UnpackMusicEvent(const PackedMusicEvent& bytes) {
  const uint32_t word0 = bytes[0] | uint32_t{bytes[1]} << 8;
  const uint32_t word1 = bytes[2] | uint32_t{bytes[3]} << 8;
  MusicEvent event;
  event.delta = word0 >> 4;
  event.channel = static_cast<uint8_t>(word0 >> 1 & 7u);
  event.key = static_cast<uint8_t>(word0 & 1u);
  event.index = static_cast<uint16_t>(word1 >> 2);
  event.volume = bytes[4];
  event.pan = bytes[5];
  event.fnumber = static_cast<uint16_t>((bytes[6] >> 5) << 8 | bytes[7]);
  event.block = static_cast<uint8_t>(bytes[6] >> 2 & 7u);
  event.kind = static_cast<uint8_t>(bytes[6] & 3u);
  return event;
}

MusicEvent MakeKeyOff(uint32_t delta, uint8_t channel) {
  MusicEvent event;
  event.delta = delta;
  event.channel = channel;
  event.key = 0;
  event.volume = kFullVolume;
  return event;
}

NoteFrequency NoteToFrequency(uint8_t note) {
  const unsigned block = note / 12u;
  return NoteFrequency{static_cast<uint8_t>(block < kHighestBlock ? block : kHighestBlock),
                       kSemitoneFnumber[note % 12u]};
}

}  // namespace cadenzo

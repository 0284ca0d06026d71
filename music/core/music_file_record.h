// One entry of the project's file list: a music file and its settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace cadenzo {

// The path field of the record is 260 bytes with its NUL, so a path holds
// at most 259 bytes of UTF-8.
inline constexpr std::size_t kPathFieldBytes = 260;
inline constexpr std::size_t kMaxPathBytes = kPathFieldBytes - 1;
inline constexpr std::size_t kMusicFileRecordBytes = 266;

inline constexpr uint32_t kDefaultPolyphony = 3;
inline constexpr uint8_t kDefaultChannelMask = 0x3F;
inline constexpr uint8_t kChannelMaskBits = 0x3F;
// Added by GetChannelMask when FM channel 6 was not available to FM notes.
inline constexpr uint8_t kChannel6OffBit = 0x80;

struct MusicFileRecord {
    std::string path;                            // at most kMaxPathBytes, no NUL inside
    uint32_t polyphony = kDefaultPolyphony;      // voice slots per MIDI channel
    uint8_t channel_mask = kDefaultChannelMask;  // bits 0-5: FM channels 1-6
    uint8_t reserved = 0;
    bool operator==(const MusicFileRecord&) const = default;
};

using PackedMusicFileRecord = std::array<uint8_t, kMusicFileRecordBytes>;

// Little-endian: path (NUL-terminated, zero-padded), polyphony, mask, reserved.
// The path must fit (PathFitsRecord).
PackedMusicFileRecord PackMusicFileRecord(const MusicFileRecord& record);
// None when the path field holds no NUL.
std::optional<MusicFileRecord> UnpackMusicFileRecord(const uint8_t* bytes);

bool PathFitsRecord(const std::string& path);

}  // namespace cadenzo

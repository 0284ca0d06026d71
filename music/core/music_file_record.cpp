/*
 * Converts a file-list entry to and from its fixed 266-byte record, moving the number byte by byte
 * so that the layout depends on neither host byte order nor struct padding. Packing silently cuts
 * a path that is too long, so PathFitsRecord has to be asked beforehand.
 */
#include "music_file_record.h"

#include <cstring>

namespace cadenzo {

namespace {

constexpr std::size_t kPolyphonyOffset = 260;
constexpr std::size_t kMaskOffset = 264;
constexpr std::size_t kReservedOffset = 265;

}  // namespace

bool PathFitsRecord(const std::string& path)
{
    return path.size() <= kMaxPathBytes && path.find('\0') == std::string::npos;
}

PackedMusicFileRecord PackMusicFileRecord(const MusicFileRecord& record)
{
    PackedMusicFileRecord out{};
    // At most 259 bytes are copied, so the field's last byte keeps its zero from the initialiser
    // and the path stays terminated.
    const std::size_t length = record.path.size() < kMaxPathBytes ? record.path.size() : kMaxPathBytes;
    std::memcpy(out.data(), record.path.data(), length);
    for (int i = 0; i < 4; ++i) {
        out[kPolyphonyOffset + static_cast<std::size_t>(i)] =
            static_cast<uint8_t>(record.polyphony >> (8 * i));
    }
    out[kMaskOffset] = record.channel_mask;
    out[kReservedOffset] = record.reserved;
    return out;
}

std::optional<MusicFileRecord> UnpackMusicFileRecord(const uint8_t* bytes)
{
    // The search ends with the path field, but the caller must supply all 266 bytes, since no
    // length is passed.
    const void* nul = std::memchr(bytes, 0, kPathFieldBytes);
    if (nul == nullptr)
        return std::nullopt;
    MusicFileRecord record;
    record.path.assign(reinterpret_cast<const char*>(bytes), static_cast<const uint8_t*>(nul) - bytes);
    record.polyphony = 0;
    for (int i = 0; i < 4; ++i) {
        record.polyphony |= uint32_t{bytes[kPolyphonyOffset + static_cast<std::size_t>(i)]} << (8 * i);
    }
    record.channel_mask = bytes[kMaskOffset];
    record.reserved = bytes[kReservedOffset];
    return record;
}

}  // namespace cadenzo

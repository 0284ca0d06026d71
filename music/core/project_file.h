// The project file (".prj"): a 334-byte header and the music file records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "music_file_record.h"

namespace cadenzo {

// "Brannik Studio." + 9-character title + "  By:" + 8-character author +
// ". URL:" + 18-character address: 61 characters, written and expected.
inline constexpr char kProjectSignature[] =
    "Brannik Studio.Cadenzo 1  By:Kit Team. URL:www.example.com/mk";
static_assert(sizeof(kProjectSignature) == 62);

inline constexpr std::size_t kProjectSignatureField = 64;
inline constexpr std::size_t kProjectSignatureCompared = 62;  // the text and its NUL
inline constexpr std::size_t kProjectVersionOffset = 64;
inline constexpr std::size_t kProjectLibraryOffset = 66;
inline constexpr std::size_t kProjectCountOffset = 326;
inline constexpr std::size_t kProjectCurrentOffset = 330;
inline constexpr std::size_t kProjectHeaderBytes = 334;
inline constexpr uint16_t kProjectVersion = 2;
inline constexpr uint32_t kMaxProjectFiles = 65536;
inline constexpr uint64_t kMaxProjectBytes =
    kProjectHeaderBytes + uint64_t{kMaxProjectFiles} * kMusicFileRecordBytes;

struct ProjectData {
    uint16_t version = kProjectVersion;  // written as 2, not examined when read
    std::string library_path;            // empty: the default library
    uint32_t current = 0;
    std::vector<MusicFileRecord> files;
    bool operator==(const ProjectData&) const = default;
};

// The file's bytes; every path must fit its field (PathFitsRecord).
std::vector<uint8_t> PackProject(const ProjectData& project);

// None when the bytes are not a whole project file: the signature differs,
// the header or a record is cut short, the count exceeds the list's limit,
// or a path has no terminating NUL. Bytes behind the last record are ignored.
std::optional<ProjectData> UnpackProject(const std::vector<uint8_t>& bytes);

}  // namespace cadenzo

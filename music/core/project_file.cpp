/*
 * Builds and parses the image of a project file: a fixed header, then one packed record per music
 * file. UnpackProject checks size, signature, library path and count before it touches a record,
 * and one bad record rejects the whole project.
 */
#include "project_file.h"

#include <cstring>

namespace cadenzo {

namespace {

// `out` must already reach offset + bytes, as nothing is appended here. The value 0x0102 written
// with 2 bytes becomes 02 01.
void PutLe(std::vector<uint8_t>& out, std::size_t offset, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[offset + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLe(const std::vector<uint8_t>& in, std::size_t offset, int bytes)
{
    uint32_t value = 0;
    // Each byte is widened to uint32_t before the shift, so a byte of 0x80 or more moved up 24
    // bits does not land in the sign bit of an int.
    for (int i = 0; i < bytes; ++i)
        value |= uint32_t{in[offset + static_cast<std::size_t>(i)]} << (8 * i);
    return value;
}

}  // namespace

std::vector<uint8_t> PackProject(const ProjectData& project)
{
    // The zero fill supplies the two bytes behind the signature as well as the NUL and padding of
    // the library path.
    std::vector<uint8_t> out(kProjectHeaderBytes, 0);
    std::memcpy(out.data(), kProjectSignature, sizeof(kProjectSignature));
    PutLe(out, kProjectVersionOffset, project.version, 2);
    const std::size_t length =
        project.library_path.size() < kMaxPathBytes ? project.library_path.size() : kMaxPathBytes;
    std::memcpy(out.data() + kProjectLibraryOffset, project.library_path.data(), length);
    PutLe(out, kProjectCountOffset, static_cast<uint32_t>(project.files.size()), 4);
    PutLe(out, kProjectCurrentOffset, project.current, 4);
    out.reserve(kProjectHeaderBytes + project.files.size() * kMusicFileRecordBytes);
    for (const MusicFileRecord& record : project.files) {
        const PackedMusicFileRecord packed = PackMusicFileRecord(record);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

std::optional<ProjectData> UnpackProject(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < kProjectHeaderBytes)
        return std::nullopt;
    if (std::memcmp(bytes.data(), kProjectSignature, kProjectSignatureCompared) != 0) {
        return std::nullopt;
    }
    const uint8_t* library = bytes.data() + kProjectLibraryOffset;
    const void* nul = std::memchr(library, 0, kPathFieldBytes);
    if (nul == nullptr)
        return std::nullopt;
    const uint32_t count = GetLe(bytes, kProjectCountOffset, 4);
    // Bounds the reserve and the record loop below.
    if (count > kMaxProjectFiles)
        return std::nullopt;
    // The sum is made in 64 bits so that it cannot wrap. Two records need 334 + 2 * 266 = 866
    // bytes.
    if (bytes.size() < kProjectHeaderBytes + uint64_t{count} * kMusicFileRecordBytes) {
        return std::nullopt;
    }
    ProjectData project;
    project.version = static_cast<uint16_t>(GetLe(bytes, kProjectVersionOffset, 2));
    project.library_path.assign(reinterpret_cast<const char*>(library),
                                static_cast<const uint8_t*>(nul) - library);
    project.current = GetLe(bytes, kProjectCurrentOffset, 4);
    project.files.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::optional<MusicFileRecord> record =
            UnpackMusicFileRecord(bytes.data() + kProjectHeaderBytes + i * kMusicFileRecordBytes);
        if (!record)
            return std::nullopt;
        project.files.push_back(std::move(*record));
    }
    return project;
}

}  // namespace cadenzo

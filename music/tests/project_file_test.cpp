/*
 * Checks the project file format from both sides: a byte image built by hand is compared with what
 * PackProject writes, and UnpackProject must restore the same data from it. The damage tests start
 * from a good packed file and spoil one thing at a time. All offsets count from a 334-byte header
 * followed by records of 266 bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "project_file.h"

namespace cadenzo {
namespace {

// Stores the value with its lowest byte first, so 65537 becomes 01 00 01 00. The four bytes must
// already exist, because nothing is appended.
void Put32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A project file laid out by hand, field by field.
std::vector<uint8_t> HandMadeProject(const std::string& library,
                                     const std::vector<MusicFileRecord>& files, uint32_t current)
{
    // The zero fill supplies the NULs behind each path and every byte not set below.
    std::vector<uint8_t> bytes(kProjectHeaderBytes + files.size() * kMusicFileRecordBytes, 0);
    std::memcpy(bytes.data(), kProjectSignature, 61);
    bytes[64] = 2;
    std::memcpy(bytes.data() + 66, library.data(), library.size());
    Put32(bytes, 326, static_cast<uint32_t>(files.size()));
    Put32(bytes, 330, current);
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Within a record the path takes bytes 0 to 259, the polyphony 260 to 263 and the channel
        // mask 264. Byte 265 stays zero.
        const std::size_t at = kProjectHeaderBytes + i * kMusicFileRecordBytes;
        std::memcpy(bytes.data() + at, files[i].path.data(), files[i].path.size());
        Put32(bytes, at + 260, files[i].polyphony);
        bytes[at + 264] = files[i].channel_mask;
    }
    return bytes;
}

ProjectData TwoFiles()
{
    ProjectData project;
    project.library_path = "/music/own.gin";
    project.current = 1;
    project.files = {{"/music/a.mid", 3, 0x3F, 0}, {"/music/b.gym", 6, 0x21, 0}};
    return project;
}

TEST(ProjectFile, WritesTheLayoutByteForByteAndReadsItBack)
{
    const ProjectData project = TwoFiles();
    const std::vector<uint8_t> bytes = PackProject(project);
    EXPECT_EQ(bytes, HandMadeProject(project.library_path, project.files, 1));
    EXPECT_EQ(bytes.size(), 334u + 2 * 266u);
    EXPECT_EQ(UnpackProject(bytes), project);
}

TEST(ProjectFile, SignatureFieldAndPathTailsAreZero)
{
    ProjectData project = TwoFiles();
    // With an empty library path the whole 260-byte field, bytes 66 to 325, has to be zero.
    project.library_path.clear();
    const std::vector<uint8_t> bytes = PackProject(project);
    EXPECT_EQ(bytes[61], 0);
    EXPECT_EQ(bytes[62], 0);
    EXPECT_EQ(bytes[63], 0);
    for (std::size_t i = 66; i < 326; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    const std::size_t tail = kProjectHeaderBytes + project.files[0].path.size();
    for (std::size_t i = tail; i < kProjectHeaderBytes + 260; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
}

TEST(ProjectFile, ReadsAnyVersionAndIgnoresBytesBehindTheRecords)
{
    std::vector<uint8_t> bytes = PackProject(TwoFiles());
    bytes[64] = 7;
    bytes.push_back(0xAA);
    const std::optional<ProjectData> project = UnpackProject(bytes);
    ASSERT_TRUE(project);
    // The version is handed on as it was read, not replaced by the one the writer uses.
    EXPECT_EQ(project->version, 7);
    EXPECT_EQ(project->files, TwoFiles().files);
}

TEST(ProjectFile, RefusesEveryDamagedFile)
{
    const std::vector<uint8_t> good = PackProject(TwoFiles());
    // A count of 3 needs 1132 bytes where the file has 866. For 0xFFFFFFFF the needed size, cut to
    // 32 bits, would be only 68, so a check done in 32 bits would let it pass.
    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"header cut", [](std::vector<uint8_t>& b) { b.resize(kProjectHeaderBytes - 1); }},
        {"signature", [](std::vector<uint8_t>& b) { b[15] ^= 1; }},
        {"signature's NUL", [](std::vector<uint8_t>& b) { b[61] = '!'; }},
        {"last record cut", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"count beyond the records", [](std::vector<uint8_t>& b) { Put32(b, 326, 3); }},
        {"count beyond the list's limit", [](std::vector<uint8_t>& b) { Put32(b, 326, 65537); }},
        {"count wrapping the size", [](std::vector<uint8_t>& b) { Put32(b, 326, 0xFFFFFFFF); }},
        {"library path without NUL",
         [](std::vector<uint8_t>& b) { std::memset(b.data() + 66, 'x', 260); }},
        {"record path without NUL",
         [](std::vector<uint8_t>& b) { std::memset(b.data() + 334 + 266, 'y', 260); }},
    };
    for (const auto& c : cases) {
        // A fresh copy keeps each case down to a single fault.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        EXPECT_FALSE(UnpackProject(bytes)) << c.what;
    }
}

TEST(MusicFileRecord, PathMustLeaveRoomForItsNul)
{
    // The field has 260 bytes and one is needed for the NUL, so 259 is the longest path that fits.
    EXPECT_TRUE(PathFitsRecord(std::string(259, 'a')));
    EXPECT_FALSE(PathFitsRecord(std::string(260, 'a')));
    // 130 two-byte characters are 260 bytes of UTF-8.
    std::string wide;
    for (int i = 0; i < 130; ++i)
        wide += "\xC3\xA9";
    EXPECT_FALSE(PathFitsRecord(wide));
    // The explicit length keeps the NUL inside the string. Stored in the field, such a path would
    // end after "a".
    EXPECT_FALSE(PathFitsRecord(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace cadenzo

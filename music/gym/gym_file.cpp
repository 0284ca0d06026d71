// Reading a GYM file into the run, with or without its "GYMX" header.
#include <cstring>
#include <limits>

#include "build_music_exception.h"
#include "file_bytes.h"
#include "format_text.h"
#include "gym_document.h"
#include "gym_texts.h"

namespace cadenzo {

namespace {

constexpr char kGymSignature[] = "GYMX";
// Leaves out the literal's closing NUL, which the file does not contain.
constexpr std::size_t kGymSignatureBytes = 4;

// Operand bytes after each command byte.
std::size_t OperandBytes(uint8_t command)
{
    switch (command) {
    case kGymWritePart0:
    case kGymWritePart1: return 2;
    case kGymPsgWrite: return 1;
    default: return 0;
    }
}

// The caller must ensure that four bytes exist from `at` on. Widening to uint32_t before the shift
// keeps a top byte of $80 or more out of the sign bit of int.
uint32_t LittleWord(const std::vector<uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

}  // namespace

// Steps from command to command and must land exactly on the end. The two bytes 01 28 move p to 3,
// past the size of 2, so the result is false; empty data gives true.
bool GymCommandsComplete(const std::vector<uint8_t>& data)
{
    std::size_t p = 0;
    while (p < data.size())
        p += 1 + OperandBytes(data[p]);
    return p == data.size();
}

CGYMDocument::CGYMDocument() { ResetGymShadow(m_Shadow); }

// Paths are compared as plain strings, so two spellings of one file count as different files.
int CGYMDocument::FindFile(const std::string& path) const
{
    for (std::size_t i = 0; i < m_Files.size(); ++i) {
        if (m_Files[i].path == path)
            return static_cast<int>(i);
    }
    return -1;
}

// A listed path returns before anything is read or reset. For a new one, OpenGymFile runs before
// the list grows, so a refused file leaves the list and the selection as they were.
uint16_t CGYMDocument::AddGymFile(const std::string& path)
{
    if (FindFile(path) >= 0)
        return m_nStatus = kGymStatusListed;
    m_Files.push_back(OpenGymFile(path));
    m_nCurrent = static_cast<int>(m_Files.size() - 1);
    return m_nStatus;
}

// A "GYMX" file too short for its header is refused; a file whose data end
// inside a command is kept, and its conversion warns.
GymFileRecord CGYMDocument::OpenGymFile(const std::string& path)
{
    m_nStatus = kGymStatusOk;
    ResetGymShadow(m_Shadow);
    const auto refuse = [&](uint16_t status, const char* text) {
        m_nStatus = status;
        return CBuildMusicException(FormatText(text, path));
    };
    std::optional<FilePrefix> file = ReadWholeFile(path, kMaxMusicFileBytes);
    if (!file)
        throw refuse(kGymStatusCannotOpen, texts::kGymCannotOpen);
    const std::vector<uint8_t>& bytes = file->bytes;
    const bool headed = bytes.size() >= kGymSignatureBytes &&
                        std::memcmp(bytes.data(), kGymSignature, kGymSignatureBytes) == 0;
    const std::size_t start = headed ? kGymHeaderBytes : kGymPlainStart;
    if (bytes.size() < start)
        throw refuse(kGymStatusCannotOpen, texts::kGymTooShort);
    if (headed && LittleWord(bytes, kGymPackedSizeOffset) != 0) {
        throw refuse(kGymStatusPacked, texts::kGymPacked);
    }
    GymFileRecord record;
    record.path = path;
    record.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    record.cut_off = !GymCommandsComplete(record.data);
    return record;
}

int CGYMDocument::SelectFile(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_Files.size())
        return 0;
    // Reached only with a valid index, so a rejected one leaves the earlier selection in place.
    m_nCurrent = index;
    return 1;
}

// The pointer leads into m_Files, so adding a file can invalidate it.
const GymFileRecord* CGYMDocument::Selected() const
{
    if (m_Files.empty())
        return nullptr;
    return &m_Files[static_cast<std::size_t>(m_nCurrent)];
}

uint32_t CGYMDocument::GetNoteEventCount() const
{
    const GymFileRecord* file = Selected();
    return file ? static_cast<uint32_t>(file->events.size()) : 0;
}

std::vector<GymNoteEvent> CGYMDocument::CopyNoteEvents() const
{
    const GymFileRecord* file = Selected();
    return file ? file->events : std::vector<GymNoteEvent>{};
}

bool CGYMDocument::IsCutOff() const
{
    const GymFileRecord* file = Selected();
    return file != nullptr && file->cut_off;
}

// Stays 0 until PreprocessGymFiles has decoded the file.
uint32_t CGYMDocument::GetFrameCount() const
{
    const GymFileRecord* file = Selected();
    return file ? file->frame_count : 0;
}

}  // namespace cadenzo

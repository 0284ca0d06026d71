// The document's file list and its settings.
#include "cadenzo_doc.h"

#include <algorithm>
#include <utility>

#include "format_text.h"
#include "music_texts.h"
#include "project_file.h"

namespace cadenzo {

// m_Context keeps a reference to m_DefaultLibrary, so the library can be read in after the context
// is built, and a later reload reaches the converters without further steps.
CCadenzoDoc::CCadenzoDoc(const DocumentHost& host, DataPaths paths)
    : m_Host(host), m_Paths(std::move(paths)), m_Context(m_DefaultLibrary, host.messages)
{
    m_Host.progress.BeginWaitCursor();
    LoadInstrumentLibrary();
    ClearSongs();
    m_Host.progress.EndWaitCursor();
}

// Maps kCurrentFile to m_nCurrent and then checks the range. In an empty list m_nCurrent is 0,
// which is not below size 0, so the current file also resolves to -1.
int CCadenzoDoc::ResolveIndex(int index) const
{
    const int resolved = index == kCurrentFile ? m_nCurrent : index;
    return resolved >= 0 && static_cast<std::size_t>(resolved) < m_Files.size() ? resolved : -1;
}

const MusicFileRecord* CCadenzoDoc::FileAt(int index) const
{
    const int resolved = ResolveIndex(index);
    return resolved < 0 ? nullptr : &m_Files[static_cast<std::size_t>(resolved)];
}

MusicFileRecord* CCadenzoDoc::FileAt(int index)
{
    const int resolved = ResolveIndex(index);
    return resolved < 0 ? nullptr : &m_Files[static_cast<std::size_t>(resolved)];
}

int CCadenzoDoc::AddMusicFile(const std::string& path, int convert)
{
    const auto listed = std::find_if(m_Files.begin(), m_Files.end(),
                                     [&](const MusicFileRecord& r) { return r.path == path; });
    // The search comes before the test for a full list, so a listed path can still be made current
    // when no more files fit.
    if (listed != m_Files.end()) {
        m_nCurrent = static_cast<int>(listed - m_Files.begin());
        return 0;
    }
    if (m_Files.size() >= kMaxProjectFiles)
        return 0;
    if (!PathFitsRecord(path)) {
        m_Host.messages.Show(FormatText(texts::kPathTooLong, path));
        return 0;
    }
    MusicFileRecord record;
    record.path = path;
    m_Files.push_back(std::move(record));
    m_nCurrent = static_cast<int>(m_Files.size() - 1);
    if (convert != 0)
        ConvertAll();
    return 1;
}

// Leaves m_nCurrent and the song slots alone; the callers set the current index themselves.
// shrink_to_fit asks for the memory back, which clear() alone does not do.
void CCadenzoDoc::ReleaseFileList()
{
    m_Files.clear();
    m_Files.shrink_to_fit();
}

int CCadenzoDoc::DeleteMusicFile()
{
    const int current = ResolveIndex(kCurrentFile);
    if (current < 0)
        return 0;
    m_Files.erase(m_Files.begin() + current);
    if (m_Files.empty()) {
        ReleaseFileList();
        m_nCurrent = 0;
        return 1;
    }
    // When the last entry goes, the one before it becomes current: deleting index 2 of three
    // leaves size 2, so current becomes 1. Deleting index 1 keeps the number, which now names the
    // file that followed.
    if (static_cast<std::size_t>(current) == m_Files.size())
        m_nCurrent = current - 1;
    // Songs are stored by file index, and the erase has shifted the files behind the deleted one,
    // so the songs are made again.
    ConvertAll();
    return 1;
}

// Only grows the two vectors. New slots hold no song and count as GYM until a conversion fills
// them.
void CCadenzoDoc::EnsureSongSlots(std::size_t count)
{
    if (m_Songs.size() < count)
        m_Songs.resize(count);
    if (m_SourceKinds.size() < count)
        m_SourceKinds.resize(count, kSourceGym);
}

void CCadenzoDoc::SwapFiles(std::size_t a, std::size_t b)
{
    // Files added without conversion may have no slot yet. Swapping 2 and 1 needs three slots,
    // hence the larger index plus one.
    EnsureSongSlots(std::max(a, b) + 1);
    std::swap(m_Files[a], m_Files[b]);
    // Song and source kind move along with their file, so a move needs no new conversion.
    std::swap(m_Songs[a], m_Songs[b]);
    std::swap(m_SourceKinds[a], m_SourceKinds[b]);
}

int CCadenzoDoc::MoveFileUp()
{
    const int current = ResolveIndex(kCurrentFile);
    // Covers both -1 (nothing listed) and 0 (already at the top).
    if (current < 1)
        return 0;
    SwapFiles(static_cast<std::size_t>(current), static_cast<std::size_t>(current) - 1);
    m_nCurrent = current - 1;
    return 1;
}

int CCadenzoDoc::MoveFileDown()
{
    const int current = ResolveIndex(kCurrentFile);
    // Adding one to the index avoids size() - 1, which would wrap around for an empty list.
    if (current < 0 || static_cast<std::size_t>(current) + 1 >= m_Files.size())
        return 0;
    SwapFiles(static_cast<std::size_t>(current), static_cast<std::size_t>(current) + 1);
    m_nCurrent = current + 1;
    return 1;
}

int CCadenzoDoc::SetCurrentFile(int index)
{
    const int previous = m_nCurrent;
    if (index >= 0 && static_cast<std::size_t>(index) < m_Files.size())
        m_nCurrent = index;
    return previous;
}

int CCadenzoDoc::GetFilePath(std::string& path, int index) const
{
    const MusicFileRecord* record = FileAt(index);
    if (record == nullptr)
        return 0;
    path = record->path;
    return 1;
}

int32_t CCadenzoDoc::GetPolyphony(int index) const
{
    const MusicFileRecord* record = FileAt(index);
    return record == nullptr ? -1 : static_cast<int32_t>(record->polyphony);
}

int CCadenzoDoc::SetPolyphony(int index, uint32_t value)
{
    MusicFileRecord* record = FileAt(index);
    if (record == nullptr)
        return -1;
    // The old value is cut to 0..255, so a return of -1 can only mean an unlisted file. The new
    // value is cut too: 0x105 is stored as 5.
    const int previous = static_cast<int>(record->polyphony & 0xFF);
    record->polyphony = value & 0xFF;
    return previous;
}

// Combines the stored mask with a bit taken from the converted song, so the result can differ from
// what SetChannelMask stored. An unlisted file answers with all bits set.
uint8_t CCadenzoDoc::GetChannelMask(int index) const
{
    const MusicFileRecord* record = FileAt(index);
    if (record == nullptr)
        return 0xFF;
    const ConvertedSong* song = ListedSong(index);
    const bool channel6_off = song != nullptr && song->channel6_off != 0;
    return static_cast<uint8_t>(record->channel_mask | (channel6_off ? kChannel6OffBit : 0));
}

int CCadenzoDoc::SetChannelMask(int index, uint8_t value)
{
    MusicFileRecord* record = FileAt(index);
    if (record == nullptr)
        return -1;
    const int previous = record->channel_mask;
    record->channel_mask = value;
    return previous;
}

}  // namespace cadenzo

// The project document: the ordered list of music files with their settings,
// the instrument library in use, and everything the conversion pipeline
// makes of the files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion_context.h"
#include "converted_song.h"
#include "data_paths.h"
#include "drum_samples.h"
#include "host_interfaces.h"
#include "music_converters.h"
#include "music_file_record.h"
#include "play_block.h"

namespace cadenzo {

// Exit code of the program when the default library cannot be used.
inline constexpr int kExitNoDefaultLibrary = 1;

enum SourceKind : uint8_t { kSourceGym = 0, kSourceMidi = 1 };

// Where an operation takes a file index, this stands for the current file.
inline constexpr int kCurrentFile = -1;

struct DocumentHost {
    IMessageBox& messages;
    IProgress& progress;
    IProfile& profile;
    IProgramExit& program_exit;
    IMusicConverters& converters;
};

class CCadenzoDoc {
public:
    // Loads the instrument library in use (the default one); when that fails
    // the program is ended through host.program_exit.
    CCadenzoDoc(const DocumentHost& host, DataPaths paths);
    CCadenzoDoc(const CCadenzoDoc&) = delete;
    CCadenzoDoc& operator=(const CCadenzoDoc&) = delete;

    // --- the file list ---
    // 1 added (and converted when `convert` is non-zero); 0 when the path is
    // already listed (it becomes current), the list is full, or the path is
    // too long for its record (refused with a message).
    int AddMusicFile(const std::string& path, int convert);
    int DeleteMusicFile();
    int MoveFileUp();
    int MoveFileDown();
    // Returns the previous current index; sets it only for a listed index.
    int SetCurrentFile(int index);
    uint32_t GetFileCount() const { return static_cast<uint32_t>(m_Files.size()); }
    int GetCurrentFile() const { return m_nCurrent; }
    int GetFilePath(std::string& path, int index) const;
    int32_t GetPolyphony(int index) const;
    int SetPolyphony(int index, uint32_t value);
    uint8_t GetChannelMask(int index) const;
    int SetChannelMask(int index, uint8_t value);

    // --- converted songs ---
    bool HasMidiSong(int index) const;
    int32_t GetEventCount(int index) const;
    uint32_t GetPlayTime(int index) const;  // milliseconds: tick count x 16
    int32_t GetPolyphonyKept(int index) const;
    int32_t GetChannelKept(int index) const;
    int32_t GetStolenCount(int index) const;
    std::optional<ConvertedSong> CopySong(int index) const;
    uint32_t GetInstrumentCount() const;
    std::vector<InstrumentRecord> CopyInstrumentTable() const;
    uint32_t GetDrumCount() const;
    std::vector<uint8_t> CopyDrumList() const;
    // The current file's song with the project's tables; none without a song.
    std::optional<PreviewPlayBlock> BuildPlayBlock() const;

    // --- the conversion pipeline ---
    int ConvertAll();
    void ClearSongs();

    // --- project file and framework steps ---
    int OnNewDocument();
    // 0, after a message, when the file cannot be read or is no whole project
    // file; the document is then left as it was.
    int OnOpenDocument(const std::string& path);
    // 0 also when `path` names the user library or a listed music file.
    int OnSaveDocument(const std::string& path);
    const std::string& GetPathName() const { return m_strPathName; }
    // The files the project reads: the converter's own data files, the user
    // library (if any) and the music files.
    std::vector<std::string> InputPaths() const;
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified) { m_bModified = modified; }

    // --- instrument library and drums ---
    // 1 loaded; 0 when even the default library failed (the program is ended).
    int LoadInstrumentLibrary();
    bool IsLibraryLoaded() const { return m_bLibraryLoaded; }
    const std::string& GetLibraryPath() const { return m_szLibraryPath; }
    const InstrumentLibrary& GetLibrary() const { return m_DefaultLibrary; }
    const DataPaths& GetDataPaths() const { return m_Paths; }
    // The export drum of a MIDI note; failures throw CBuildMusicException.
    ExportDrumSample LoadExportDrum(uint8_t note) const;

private:
    int ResolveIndex(int index) const;  // -1 when not listed
    const MusicFileRecord* FileAt(int index) const;
    MusicFileRecord* FileAt(int index);
    // The song slot of any index below the slot count (-1: the current file).
    const ConvertedSong* SongAt(int index) const;
    // The song of a listed file only.
    const ConvertedSong* ListedSong(int index) const;
    void EnsureSongSlots(std::size_t count);
    void SwapFiles(std::size_t a, std::size_t b);
    void ReleaseFileList();
    std::optional<ConvertedSong> ConvertFile(std::size_t index, IGymConverter& gym);

    DocumentHost m_Host;
    DataPaths m_Paths;
    std::string m_szLibraryPath;
    int m_nCurrent = 0;
    std::vector<MusicFileRecord> m_Files;
    InstrumentLibrary m_DefaultLibrary{};
    bool m_bLibraryLoaded = false;
    ConversionContext m_Context;
    // Per file index: the converted song (none when nothing was made) and
    // where it came from.
    std::vector<std::optional<ConvertedSong>> m_Songs;
    std::vector<uint8_t> m_SourceKinds;
    std::string m_strPathName;
    bool m_bModified = false;
};

}  // namespace cadenzo

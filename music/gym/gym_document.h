// The GYM files of one conversion run: read, replayed into a register shadow
// to recover notes with snapshots of their voices, snapshots merged across
// all files, and each file's notes turned into a converted song.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "conversion_context.h"
#include "converted_song.h"
#include "music_converters.h"
#include "gym_shadow.h"

namespace cadenzo {

// Where the command data start: behind the "GYMX" header, or at byte 0 of a
// log without it.
inline constexpr std::size_t kGymHeaderBytes = 428;
inline constexpr std::size_t kGymPlainStart = 0;
inline constexpr std::size_t kGymPackedSizeOffset = 424;

enum GymCommand : uint8_t {
    kGymFrameEnd = 0x00,
    kGymWritePart0 = 0x01,
    kGymWritePart1 = 0x02,
    kGymPsgWrite = 0x03,
};

inline constexpr int32_t kGymKeyOff = -1;

struct GymNoteEvent {
    uint32_t frame = 0;             // frame count at which it was collected
    int32_t snapshot = kGymKeyOff;  // snapshot index; kGymKeyOff for a key-off
    uint8_t frequency = 0;          // F-high << 5 | block << 2 | R << 1 | L
    uint8_t f_low = 0;
    uint8_t channel = 0;  // 0-5
    uint8_t level = 0;    // loudest carrier level as collected
    bool operator==(const GymNoteEvent&) const = default;
};

struct GymFileRecord {
    std::string path;
    uint32_t frame_count = 0;
    std::vector<uint8_t> data;  // the command data
    bool cut_off = false;       // the last command lacks operand bytes
    std::vector<GymNoteEvent> events;
};

// True when no command of `data` is cut off by its end.
bool GymCommandsComplete(const std::vector<uint8_t>& data);
// Byte `at` of the command data; a command cut off by the end of the data
// reads 0 for its missing operands.
inline uint8_t GymDataByte(const std::vector<uint8_t>& data, std::size_t at)
{
    return at < data.size() ? data[at] : 0;
}

class CGYMDocument final : public IGymConverter {
public:
    CGYMDocument();

    uint16_t AddGymFile(const std::string& path) override;
    int PreprocessGymFiles() override;
    std::optional<ConvertedSong> ConvertGymFile(ConversionContext& context,
                                                const std::string& path) override;

    uint16_t GetStatus() const { return m_nStatus; }
    uint32_t GetFileCount() const { return static_cast<uint32_t>(m_Files.size()); }
    int FindFile(const std::string& path) const;  // -1 when not listed
    // Selects a listed file; returns 0 for an index out of range.
    int SelectFile(int index);
    int GetCurrentFile() const { return m_nCurrent; }
    // Of the selected file (0 / empty without files).
    uint32_t GetNoteEventCount() const;
    std::vector<GymNoteEvent> CopyNoteEvents() const;
    uint32_t GetFrameCount() const;
    bool IsCutOff() const;
    uint32_t GetSnapshotCount() const { return static_cast<uint32_t>(m_Snapshots.size()); }
    // Throws std::out_of_range for an index not in the table.
    InstrumentSnapshot CopySnapshot(uint32_t index) const { return m_Snapshots.at(index); }

private:
    GymFileRecord OpenGymFile(const std::string& path);
    void DecodeFile(GymFileRecord& file);
    void Collect(GymFileRecord& file, uint32_t frame);
    int32_t AddSnapshot(const InstrumentSnapshot& snapshot);
    const GymFileRecord* Selected() const;

    uint16_t m_nStatus = kGymStatusOk;
    GymShadow m_Shadow{};
    int m_nCurrent = 0;
    std::vector<GymFileRecord> m_Files;
    std::vector<InstrumentSnapshot> m_Snapshots;
    // Where each collected snapshot sits in m_Snapshots.
    std::map<InstrumentSnapshot, int32_t> m_SnapshotIndex;
};

// The song tick (16 ms) at which GYM frame `frame` (1/60 s) begins,
// rounded down.
uint32_t GymFrameTick(uint32_t frame);

// The song of one preprocessed file; throws CBuildMusicException when the
// path was not added to `gym`.
std::optional<ConvertedSong> ConvertGymFile(ConversionContext& context, const std::string& path,
                                            CGYMDocument& gym);

}  // namespace cadenzo

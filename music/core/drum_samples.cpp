#include "drum_samples.h"

#include <array>
#include <cstring>

#include "build_music_exception.h"
#include "file_bytes.h"
#include "format_text.h"
#include "music_texts.h"

namespace cadenzo {

namespace {

constexpr uint8_t kFirstNamedNote = 27;
constexpr uint8_t kLastNamedNote = 87;

// Indexed by note minus 27, so note 36 is entry 9, KICK1. Repeated names make notes share one
// file: 41, 43, 45, 47, 48 and 50 all play TOM. Inserting or removing an entry shifts every later
// note.
constexpr std::array<const char*, kLastNamedNote - kFirstNamedNote + 1> kDrumNames = {
    "HIGHQ",   "SLAP",     "SCRPUSH",  "SCRPULL",  "STICKS",   "SQRCLICK", "METROCLK", "METROBEL",
    "KICK2",   "KICK1",    "SIDSTICK", "SNARE1",   "CLAP",     "SNARE2",   "TOM",      "CLSDHIHT",
    "TOM",     "PDLHIHT",  "TOM",      "OPENHIHT", "TOM",      "TOM",      "CRASH1",   "TOM",
    "RIDE1",   "CHINACYM", "RIDEBELL", "TAMBOURI", "SPLSHCYM", "COWBELL",  "CRASH2",   "VIBRASLP",
    "RIDE2",   "HIBONGO",  "LOBONGO",  "MUTHICNG", "OPNHICNG", "LOWCONGA", "TIMBALE",  "TIMBALE",
    "AGOGO",   "AGOGO",    "CABASA",   "MARACAS",  "WHISTLE",  "WHISTLE",  "SHRTGUIR", "LONGGUIR",
    "CLAVES",  "WOODBLOC", "WOODBLOC", "MUTCUICA", "OPNCUICA", "MUTTRIA",  "OPNTRIA",  "SHAKER",
    "JINGLBL", "BELLTREE", "CASTANET", "MUTSURDO", "OPNSURDO"};

struct WavHeader {
    bool riff = false;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    uint32_t data_size = 0;  // already clamped to the bytes behind the header
};

uint32_t Le32(const uint8_t* p)
{
    // The bytes are widened before shifting because a plain int could overflow into its sign bit
    // at a shift of 24.
    return p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// None when the file cannot be read or is shorter than the header.
std::optional<WavHeader> ReadWavHeader(const std::string& path)
{
    const std::optional<FilePrefix> file = ReadFilePrefix(path, kWavHeaderBytes);
    if (!file || file->bytes.size() < kWavHeaderBytes)
        return std::nullopt;
    const uint8_t* b = file->bytes.data();
    WavHeader header;
    header.riff = std::memcmp(b, "RIFF", 4) == 0;
    header.channels = Le16(b + kWavChannelsOffset);
    header.rate = Le32(b + kWavRateOffset);
    header.bits = Le16(b + kWavBitsOffset);
    // Cannot wrap below zero, since a full header was just read from the file.
    const uint64_t held = file->file_size - kWavHeaderBytes;
    const uint32_t announced = Le32(b + kWavDataSizeOffset);
    // A header announcing 1000 bytes in a 544-byte file yields 500. The cast loses nothing: held
    // is chosen only when it is no larger than the 32-bit announced size.
    header.data_size = announced < held ? announced : static_cast<uint32_t>(held);
    return header;
}

// The data bytes behind the header; fewer when the file shrank meanwhile.
std::vector<uint8_t> ReadWavData(const std::string& path, uint32_t size)
{
    // The sum is made in 64 bits so that a size near the 32-bit limit cannot wrap.
    std::optional<FilePrefix> file = ReadFilePrefix(path, kWavHeaderBytes + uint64_t{size});
    if (!file || file->bytes.size() < kWavHeaderBytes)
        return {};
    return std::vector<uint8_t>(file->bytes.begin() + kWavHeaderBytes, file->bytes.end());
}

std::string BaseName(const std::string& path)
{
    // The directory is cut off before the dot is sought, so a dot in a folder name is not taken
    // for an extension: "set.1/KICK1" gives "KICK1".
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

[[noreturn]] void ThrowDrumError(const char* pattern, const std::string& path)
{
    throw CBuildMusicException(FormatText(pattern, path));
}

}  // namespace

const char* DrumName(uint8_t note)
{
    // Notes outside the table borrow its ends: 20 plays HIGHQ and 100 plays OPNSURDO. This keeps
    // the index within 0 to 60 for any byte.
    const uint8_t named = note < kFirstNamedNote  ? kFirstNamedNote
                          : note > kLastNamedNote ? kLastNamedNote
                                                  : note;
    return kDrumNames[named - kFirstNamedNote];
}

std::string PreviewDrumPath(const DataPaths& paths, uint8_t note)
{
    return FindDataFile(paths, std::string(kPreviewDrumDir) + DrumName(note) + kDrumExtension);
}

std::string ExportDrumPath(const DataPaths& paths, uint8_t note)
{
    // Note 36 looks for "8KDrump/8_KICK1.wav".
    return FindDataFile(paths, std::string(kExportDrumDir) + kExportDrumPrefix + DrumName(note) +
                                   kDrumExtension);
}

std::vector<std::string> DataFilesRead(const DataPaths& paths)
{
    std::vector<std::string> files{FindDataFile(paths, kDefaultLibraryName)};
    for (int note = 0; note < kDrumNotes; ++note) {
        files.push_back(PreviewDrumPath(paths, static_cast<uint8_t>(note)));
        files.push_back(ExportDrumPath(paths, static_cast<uint8_t>(note)));
    }
    return files;
}

std::optional<PreviewDrumSample> LoadPreviewDrum(const std::string& path, IMessageBox& messages)
{
    const std::optional<WavHeader> header = ReadWavHeader(path);
    if (!header || !header->riff) {
        messages.Show(texts::kNotRiff);
        return std::nullopt;
    }
    if (header->channels != 1) {
        messages.Show(texts::kNotMono);
        return std::nullopt;
    }
    if (header->rate == 0) {
        messages.Show(texts::kNoSampleRate);
        return std::nullopt;
    }
    if (header->data_size > kMaxPreviewDrumBytes) {
        messages.Show(texts::kDrumTooLarge);
        return std::nullopt;
    }
    PreviewDrumSample sample;
    sample.name = BaseName(path);
    sample.sample_rate = header->rate;
    sample.data = ReadWavData(path, header->data_size);
    sample.sample_count = static_cast<uint32_t>(sample.data.size() / 2);
    return sample;
}

ExportDrumSample LoadExportDrum(const std::string& path)
{
    // Asking for zero bytes only tests that the file opens, which separates a missing file from
    // one too short or without a RIFF mark.
    if (!ReadFilePrefix(path, 0))
        ThrowDrumError(texts::kDrumMissing, path);
    const std::optional<WavHeader> header = ReadWavHeader(path);
    if (!header || !header->riff)
        ThrowDrumError(texts::kDrumDamaged, path);
    if (header->channels != 1)
        ThrowDrumError(texts::kDrumNotMono, path);
    if (header->bits != kExportDrumBits)
        ThrowDrumError(texts::kDrumNot8Bits, path);
    if (header->rate != kExportDrumRate)
        ThrowDrumError(texts::kDrumNot8K, path);
    // Longer recordings are cut, so the 16-bit count below cannot wrap: 70000 samples become
    // 65535.
    const uint32_t count = header->data_size < kMaxExportSamples ? header->data_size : kMaxExportSamples;
    ExportDrumSample sample;
    sample.samples = ReadWavData(path, count);
    // Counted before the silence is appended, so 1000 samples are stored as 1016 bytes with a
    // count of 1000.
    sample.sample_count = static_cast<uint16_t>(sample.samples.size());
    sample.samples.resize(sample.samples.size() + kExportSilenceBytes, kExportSilence);
    return sample;
}

}  // namespace cadenzo

// Writes the converter's data files into a directory: "default.gin", the
// preview drums in "DrumpWav/" and the export drums in "8KDrump/".
// Usage: make_music_data OUTPUT_DIR
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data_paths.h"
#include "drum_samples.h"
#include "data_files.h"
#include "drum_synth.h"
#include "gm_instruments.h"
#include "fileio.h"

namespace {

constexpr uint32_t kPreviewDrumRate = 22050;
constexpr uint16_t kPreviewDrumBits = 16;
// The preview adds its drum to the whole chip's output, where the console's
// DAC takes the place of one FM channel: the preview's drums peak no louder
// than one FM voice of the default library (about 4400 of 32767).
constexpr double kPreviewDrumPeak = 0.13;

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    return fileio::write_file(path.string(), bytes.data(), bytes.size()).ok;
}

bool WriteDrums(const std::filesystem::path& dir)
{
    using namespace cadenzo;
    for (const std::string& name : data::DrumFileNames()) {
        std::vector<double> preview = data::SynthesizeDrum(name, kPreviewDrumRate);
        for (double& s : preview)
            s *= kPreviewDrumPeak;
        const std::vector<double> export_sound = data::SynthesizeDrum(name, kExportDrumRate);
        if (preview.empty() || export_sound.empty()) {
            std::fprintf(stderr, "make_music_data: no recipe for drum %s\n", name.c_str());
            return false;
        }
        const std::string file = name + kDrumExtension;
        if (!WriteFile(
                dir / kPreviewDrumDir / file,
                data::MakeWavFile(1, kPreviewDrumRate, kPreviewDrumBits, data::ToPcm16(preview))) ||
            !WriteFile(
                dir / kExportDrumDir / (kExportDrumPrefix + file),
                data::MakeWavFile(1, kExportDrumRate, kExportDrumBits, data::ToPcm8(export_sound)))) {
            std::fprintf(stderr, "make_music_data: cannot write drum %s\n", name.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace cadenzo;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_music_data OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir / kPreviewDrumDir, error);
    std::filesystem::create_directories(dir / kExportDrumDir, error);
    if (!WriteFile(dir / kDefaultLibraryName,
                   data::PackInstrumentLibrary(data::DesignDefaultLibrary()))) {
        std::fprintf(stderr, "make_music_data: cannot write %s\n", kDefaultLibraryName);
        return 1;
    }
    return WriteDrums(dir) ? 0 : 1;
}

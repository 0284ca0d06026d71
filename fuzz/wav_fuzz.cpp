// Both drum sample readers on any file: the preview's 16-bit sample and the
// export's 8 kHz 8-bit sample, whose length must fit its 16-bit count.
#include "fuzz_scratch.h"
#include "build_music_exception.h"
#include "drum_samples.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = fuzz_scratch_file("drum.wav", data, size);
    cadenzo::NullMessageBox messages;
    const auto preview = cadenzo::LoadPreviewDrum(path, messages);
    if (preview && preview->data.size() != 2 * size_t{preview->sample_count} &&
        preview->data.size() != 2 * size_t{preview->sample_count} + 1)
        std::abort();
    try {
        const cadenzo::ExportDrumSample sample = cadenzo::LoadExportDrum(path);
        if (sample.samples.size() != size_t{sample.sample_count} + cadenzo::kExportSilenceBytes)
            std::abort();
    } catch (const cadenzo::CBuildMusicException&) {
    }
    return 0;
}

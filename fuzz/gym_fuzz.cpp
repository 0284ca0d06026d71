// Both GYM readers on any file: the sound tool's log parser, and the music
// converter's document (read, replayed into notes and snapshots, converted).
#include "fuzz_scratch.h"
#include "gym_log.h"
#include "build_music_exception.h"
#include "conversion_context.h"
#include "gym_document.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gym_log log;
    std::string error;
    if (!gym_parse(std::vector<uint8_t>(data, data + size), log, error) && error.empty())
        std::abort();

    const std::string& path = fuzz_scratch_file("song.gym", data, size);
    cadenzo::NullMessageBox messages;
    static const cadenzo::InstrumentLibrary library{};
    try {
        cadenzo::CGYMDocument gym;
        if (gym.AddGymFile(path) != cadenzo::kGymStatusOk)
            return 0;
        gym.PreprocessGymFiles();
        cadenzo::ConversionContext context(library, messages);
        gym.ConvertGymFile(context, path);
    } catch (const cadenzo::CBuildMusicException&) {
    }
    return 0;
}

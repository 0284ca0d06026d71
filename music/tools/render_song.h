// What cadenzo_render does: converts one MIDI or GYM file as the pipeline
// does, with the default library, and renders the whole preview of its song
// into a WAV file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host_interfaces.h"

namespace cadenzo {

// Frames rendered after the song has ended, so released notes ring out.
inline constexpr uint32_t kRenderTailFrames = 22050;

struct RenderRequest {
    std::string input;
    std::string output;
    std::optional<uint32_t> polyphony;  // none: the file's default
};

// Exit code: 0 written; 1 after a message (a file the pipeline could not
// convert, no default library, no output, an output that names the song,
// the library or a drum file the run reads).
int RenderSongToWav(const RenderRequest& request, IMessageBox& messages);

}  // namespace cadenzo

// The MIDI conversion: one MIDI file's channel event lists become a song for
// the six FM channels, under the file's polyphony and channel mask.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "conversion_context.h"
#include "converted_song.h"
#include "midi_core.h"

namespace cadenzo {

// Reads the file and converts it; none when no event was written. Reader
// failures and a full instrument table throw CBuildMusicException.
std::optional<ConvertedSong> ConvertMidiFile(ConversionContext& context, const std::string& path,
                                             uint32_t polyphony, uint8_t channel_mask);

// The conversion of lists already read.
std::optional<ConvertedSong> ConvertMidiLists(ConversionContext& context, const MidiLists& lists,
                                              uint32_t polyphony, uint8_t channel_mask);

}  // namespace cadenzo

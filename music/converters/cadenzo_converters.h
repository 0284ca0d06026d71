// The real MIDI and GYM converters, as the document's pipeline calls them.
#pragma once

#include "music_converters.h"

namespace cadenzo {

class CadenzoConverters final : public IMusicConverters {
public:
    std::unique_ptr<IGymConverter> CreateGymConverter() override;
    std::optional<ConvertedSong> ConvertMidiFile(ConversionContext& context, const std::string& path,
                                                 uint32_t polyphony, uint8_t channel_mask) override;
};

}  // namespace cadenzo

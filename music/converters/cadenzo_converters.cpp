/*
 * Connects the document's pipeline with the concrete converters: one call makes a new GYM
 * converter, the other passes a MIDI file's arguments on unchanged.
 */
#include "cadenzo_converters.h"

#include "gym_document.h"
#include "midi_convert.h"

namespace cadenzo {

std::unique_ptr<IGymConverter> CadenzoConverters::CreateGymConverter()
{
    return std::make_unique<CGYMDocument>();
}

std::optional<ConvertedSong> CadenzoConverters::ConvertMidiFile(ConversionContext& context,
                                                                const std::string& path,
                                                                uint32_t polyphony, uint8_t channel_mask)
{
    // The cadenzo:: qualifier picks the free function; without it the member would call itself.
    return cadenzo::ConvertMidiFile(context, path, polyphony, channel_mask);
}

}  // namespace cadenzo

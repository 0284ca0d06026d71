// The MIDI reader on any bytes, and the conversion of whatever it read. The
// first byte picks the polyphony and the channel mask; the rest is the file.
// A damaged file must be refused with the converter's exception, nothing else.
#include "build_music_exception.h"
#include "conversion_context.h"
#include "midi_convert.h"
#include "midi_core.h"

#include <memory>

namespace {

constexpr uint32_t MAX_POLYPHONY = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return -1;
    const uint32_t polyphony = data[0] % MAX_POLYPHONY + 1;
    const uint8_t channel_mask = static_cast<uint8_t>(data[0] * 37);
    cadenzo::NullMessageBox messages;
    static const cadenzo::InstrumentLibrary library{};
    auto core = std::make_unique<cadenzo::CMIDICore>(messages);
    try {
        const cadenzo::MidiLists lists = core->LoadMidiBytes({data + 1, size - 1}, "fuzz.mid");
        cadenzo::ConversionContext context(library, messages);
        cadenzo::ConvertMidiLists(context, lists, polyphony, channel_mask);
    } catch (const cadenzo::CBuildMusicException&) {
    }
    return 0;
}

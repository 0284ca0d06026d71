// The drum sample that plays beside the chip: one voice, started by a drum
// event, mixed into both channels at the sample's own rate.
#include <algorithm>

#include "preview_state.h"

namespace cadenzo::preview {

namespace {

constexpr unsigned kFixedShift = 16;
constexpr int32_t kSampleMin = -32768;
constexpr int32_t kSampleMax = 32767;

int32_t DrumSampleAt(const PreviewDrumSample& sample, uint64_t index)
{
    const uint8_t* b = sample.data.data() + 2 * index;
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] | b[1] << 8));
}

int16_t AddClipped(int16_t a, int32_t b)
{
    return static_cast<int16_t>(std::clamp<int32_t>(a + b, kSampleMin, kSampleMax));
}

}  // namespace

void StartDrum(PlayerState& p, uint8_t note)
{
    const std::optional<PreviewDrumSample>& sample = p.drums[note & (kMidiNotes - 1)];
    if (!sample || sample->sample_count == 0)
        return;  // a drum that did not load plays nothing
    p.drum.sample = &*sample;
    p.drum.position = 0;
    p.drum.step = (uint64_t{sample->sample_rate} << kFixedShift) / kPreviewRate;
}

void MixDrum(PlayerState& p, int16_t* buffer, uint32_t frames)
{
    DrumVoice& d = p.drum;
    if (d.sample == nullptr)
        return;
    const uint64_t count = std::min<uint64_t>(d.sample->sample_count, d.sample->data.size() / 2);
    for (uint32_t f = 0; f < frames; ++f) {
        const uint64_t index = d.position >> kFixedShift;
        if (index >= count) {
            d.sample = nullptr;
            return;
        }
        const int32_t s = DrumSampleAt(*d.sample, index);
        buffer[2 * f] = AddClipped(buffer[2 * f], s);
        buffer[2 * f + 1] = AddClipped(buffer[2 * f + 1], s);
        d.position += d.step;
    }
}

}  // namespace cadenzo::preview

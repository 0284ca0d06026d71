// Playing music events: the register writes of a note, a frequency change
// and a key-off, and the start of a drum sample.
#include <algorithm>

#include "instrument_record.h"
#include "preview_state.h"
#include "ym2612.h"

namespace cadenzo::preview {

namespace {

using Build = ym2612_converter_build;

constexpr unsigned kPart0AddressPort = 0;
constexpr unsigned kPart1AddressPort = 2;
constexpr int kChannelsPerPart = 3;
constexpr int kOperatorRegisterStride = 4;

// Operator registers, in the order a note writes them.
constexpr uint8_t kRegDetuneMultiple = 0x30;
constexpr uint8_t kRegTotalLevel = 0x40;
constexpr uint8_t kRegKeyScaleAttack = 0x50;
constexpr uint8_t kRegDecay1 = 0x60;
constexpr uint8_t kRegDecay2 = 0x70;
constexpr uint8_t kRegSustainRelease = 0x80;
constexpr uint8_t kRegSsgEg = 0x90;
// Channel registers.
constexpr uint8_t kRegPanSensitivity = 0xB4;
constexpr uint8_t kRegFeedbackAlgorithm = 0xB0;
constexpr uint8_t kRegFrequencyHigh = 0xA4;
constexpr uint8_t kRegFrequencyLow = 0xA0;

constexpr uint32_t kMaxLevel = 127;

void WritePort(PlayerState& p, unsigned port, uint8_t value)
{
    // The hook is loaded once into a local, so the test and the call use the same pointer even if
    // another thread replaces it in between.
    if (IPreviewPort* hook = p.port.load()) {
        hook->Write(port, value);
    } else {
        ym2612_port_write<Build>(port, value);
    }
}

// The address write selects the register that the following data write fills, so the pair must
// stay adjacent and in this order. The data port is the address port plus one: 0 and 1 for part 0,
// 2 and 3 for part 1.
void WritePart(PlayerState& p, unsigned address_port, uint8_t reg, uint8_t value)
{
    WritePort(p, address_port, reg);
    WritePort(p, address_port + 1, value);
}

using WriteFunction = void (*)(PlayerState&, uint8_t, uint8_t);

struct ChannelTarget {
    WriteFunction write;
    uint8_t offset;  // channel within its part
    uint8_t key;     // channel value of the key register
};

// Channel 4, for example, becomes part 1, offset 1, key value 5. The channel must be below
// kFmChannels, since it indexes kKeyChannel unchecked.
ChannelTarget Target(uint8_t channel)
{
    const bool part1 = channel >= kChannelsPerPart;
    return {part1 ? preview_write_part1 : preview_write_part0,
            static_cast<uint8_t>(channel % kChannelsPerPart), kKeyChannel[channel]};
}

// A carrier's level scaled by the event's volume: 127 keeps the
// instrument's level, 0 silences it.
uint8_t ScaledLevel(uint8_t tl, uint8_t volume)
{
    // Total level is an attenuation, so the distance from silence is what gets scaled: tl 27 at
    // volume 64 gives 127 - 100 x 64 / 127 = 77. Larger volumes are capped so that the result
    // cannot fall below tl.
    const uint32_t v = std::min<uint32_t>(volume, kMaxLevel);
    return static_cast<uint8_t>(kMaxLevel - (kMaxLevel - tl) * v / kMaxLevel);
}

void WriteFrequency(const ChannelTarget& t, PlayerState& p, const MusicEvent& event)
{
    // The chip holds the high byte until the low one is written, so the high register goes first.
    // Block 4 with fnumber 0x28D writes 0x22, then 0x8D.
    t.write(p, static_cast<uint8_t>(kRegFrequencyHigh + t.offset),
            static_cast<uint8_t>((event.block & 7) << 3 | (event.fnumber >> 8 & 7)));
    t.write(p, static_cast<uint8_t>(kRegFrequencyLow + t.offset),
            static_cast<uint8_t>(event.fnumber & 0xFF));
}

void WriteOperator(const ChannelTarget& t, PlayerState& p, const FmOperator& op, bool carrier,
                   uint8_t volume, int k)
{
    // Operators lie four registers apart with the channel offset inside each group: total level
    // for offset 2 and k = 3 is 0x40 + 2 + 12 = 0x4E.
    const auto reg = [&](uint8_t base) {
        return static_cast<uint8_t>(base + t.offset + kOperatorRegisterStride * k);
    };
    t.write(p, reg(kRegDetuneMultiple), static_cast<uint8_t>(op.dt << 4 | op.mul));
    // Carriers are what is heard, so volume scales them; changing a modulator's level would alter
    // the timbre instead.
    t.write(p, reg(kRegTotalLevel), carrier ? ScaledLevel(op.tl, volume) : op.tl);
    t.write(p, reg(kRegKeyScaleAttack), static_cast<uint8_t>(op.ks << 6 | op.ar));
    t.write(p, reg(kRegDecay1), static_cast<uint8_t>(op.am << 7 | op.d1r));
    t.write(p, reg(kRegDecay2), op.d2r);
    t.write(p, reg(kRegSustainRelease), static_cast<uint8_t>(op.sl << 4 | op.rr));
    t.write(p, reg(kRegSsgEg), op.ssg);
}

// The flag and level travel to the meter with the tick's status; `started` then makes
// ClearStatusFlags clear the flags after that status has been sent.
void MarkStarted(PlayerState& p, uint8_t channel, uint8_t level)
{
    p.status.flag[channel] = 1;
    p.status.level[channel] = level;
    p.started = true;
}

// Loads the whole voice and the frequency before the key-on, so the note's attack starts with its
// own settings. An index outside the table returns before anything is written or marked.
void PlayNote(const ChannelTarget& t, PlayerState& p, const MusicEvent& event)
{
    const std::vector<InstrumentRecord>& table = p.block->instruments;
    if (event.index >= table.size())
        return;  // names no instrument of the project
    MarkStarted(p, event.channel, event.volume);
    const FmVoice voice = GetVoice(table[event.index]);
    for (int k = 0; k < kOperators; ++k) {
        WriteOperator(t, p, voice.op[static_cast<std::size_t>(k)], IsCarrier(voice.alg, k), event.volume,
                      k);
    }
    // The event's pan bits share this register with the voice's two modulation sensitivities, so
    // all three are combined in one write.
    t.write(p, static_cast<uint8_t>(kRegPanSensitivity + t.offset),
            static_cast<uint8_t>(voice.ams << 4 | voice.fms | event.pan));
    t.write(p, static_cast<uint8_t>(kRegFeedbackAlgorithm + t.offset),
            static_cast<uint8_t>(voice.fb << 3 | voice.alg));
    WriteFrequency(t, p, event);
    // The key register exists in part 0 alone and serves both parts; t.key tells the channels
    // apart.
    preview_write_part0(p, kKeyRegister, static_cast<uint8_t>(kAllOperatorsOn | t.key));
}

// The event's index selects an entry of the project's drum list, and that entry is the note number
// whose sample plays. The meter shows full volume because MixDrum applies no event volume.
void PlayDrum(PlayerState& p, const MusicEvent& event)
{
    const std::vector<uint8_t>& drums = p.block->drums;
    if (event.index >= drums.size())
        return;  // names no drum of the project
    StartDrum(p, drums[event.index]);
    MarkStarted(p, event.channel, kFullVolume);
}

}  // namespace

void preview_write_part0(PlayerState& p, uint8_t reg, uint8_t value)
{
    WritePart(p, kPart0AddressPort, reg, value);
}

void preview_write_part1(PlayerState& p, uint8_t reg, uint8_t value)
{
    WritePart(p, kPart1AddressPort, reg, value);
}

void KeyAllOff(PlayerState& p)
{
    // A channel value without operator bits releases all four operators of that channel.
    for (uint8_t key : kKeyChannel)
        preview_write_part0(p, kKeyRegister, key);
}

void PlayEvent(PlayerState& p, const MusicEvent& event)
{
    if (event.channel >= kFmChannels)
        return;
    const ChannelTarget t = Target(event.channel);
    // A zero key is a key-off whatever the event's kind, so it is tested before the switch. It
    // leaves a sounding drum sample running.
    if (event.key == 0) {
        preview_write_part0(p, kKeyRegister, t.key);
        return;
    }
    switch (event.kind) {
    case kKindFmNote: PlayNote(t, p, event); break;
    case kKindDrum: PlayDrum(p, event); break;
    case kKindFrequency: WriteFrequency(t, p, event); break;
    default: break;
    }
}

}  // namespace cadenzo::preview

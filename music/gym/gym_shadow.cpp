/*
 * Follows register writes to the FM channels and keeps each value already repacked in the
 * instrument record's bit layout. GymShadowWrite fills in sound and frequency, while GymKeyWrite
 * only marks key changes in the channel's flags. BuildSnapshot then copies the sound part of a
 * channel without converting anything, and the level functions read and change TLs in such a copy,
 * never in the shadow. ResetGymShadow has to come first, since a default GymChannel has no pan
 * bits set.
 */
#include "gym_shadow.h"

namespace cadenzo {

namespace {

constexpr uint8_t kKeyRegister = 0x28;
constexpr uint8_t kKeyNoChannel = 3;
constexpr uint8_t kKeyUpperPart = 0x04;
constexpr uint8_t kKeyOperatorsOn = 0x10;
constexpr int kPartChannels = 3;

// Register value -> the operator byte of the record, for 0x30 .. 0x90.
using OperatorForm = uint8_t (*)(uint8_t);
// Indexed by the register's high nibble minus 3, so the entries must stay in register order;
// TlIndex also relies on the TL entry being the second. For the first entry, 0x71 becomes 1 << 4 |
// 7 << 1 = 0x1E.
constexpr std::array<OperatorForm, 7> kOperatorForms = {
    [](uint8_t v) -> uint8_t { return static_cast<uint8_t>((v & 0x0F) << 4 | (v >> 4 & 7) << 1); },
    [](uint8_t v) -> uint8_t { return static_cast<uint8_t>((v & 0x7F) << 1); },
    [](uint8_t v) -> uint8_t { return static_cast<uint8_t>((v & 0x1F) << 3 | v >> 6); },
    [](uint8_t v) -> uint8_t { return static_cast<uint8_t>((v & 0x1F) << 3 | v >> 7); },
    [](uint8_t v) -> uint8_t { return static_cast<uint8_t>((v & 0x1F) << 3); },
    [](uint8_t v) -> uint8_t { return static_cast<uint8_t>((v & 0x0F) << 4 | v >> 4); },
    [](uint8_t v) -> uint8_t { return static_cast<uint8_t>((v & 0x0F) << 4); },
};

// 0xA4: block in bits 5-3, F-high in 2-0. 0xB0: FB in 5-3, ALG in 2-0.
uint8_t HighThreeFirst(uint8_t v) { return static_cast<uint8_t>((v & 7) << 5 | (v >> 3 & 7) << 2); }

// 0xB4: L bit 7, R bit 6, AMS bits 5-4, FMS bits 2-0.
uint8_t OutputForm(uint8_t v)
{
    return static_cast<uint8_t>((v & 7) << 5 | (v >> 4 & 3) << 2 | (v >> 6 & 1) << 1 | v >> 7);
}

std::size_t TlIndex(int op)
{
    return kSnapshotOperatorOffset + kOperatorStride * static_cast<std::size_t>(op) + kOperatorTlByte;
}

}  // namespace

void ResetGymShadow(GymShadow& shadow)
{
    shadow = {};
    for (GymChannel& channel : shadow)
        channel.output = kGymPanBits;
}

void GymShadowWrite(GymShadow& shadow, uint8_t reg, uint8_t value, int part)
{
    // The low two register bits select one of three channels, so 3 addresses none. This check also
    // keeps the table index below within 0 to 6.
    const uint8_t nibble = reg >> 4;
    if ((reg & 3) == 3 || nibble < 0x3 || nibble > 0xB)
        return;
    GymChannel& channel = shadow[(reg & 3) + kPartChannels * (part & 1)];
    if (nibble <= 0x9) {
        // Register 0x4D in part 1 gives channel 1 + 3 = 4, operator 3 and byte 1, its TL.
        // Operators are numbered by register slot throughout.
        const std::size_t op = reg >> 2 & 3;
        channel.operators[op * kOperatorStride + (nibble - 0x3)] = kOperatorForms[nibble - 0x3](value);
        return;
    }
    switch (reg & 0xFC) {
    case 0xA0: channel.f_low = value; break;
    case 0xA4: channel.frequency = HighThreeFirst(value); break;
    case 0xB0: channel.algorithm = HighThreeFirst(value); break;
    case 0xB4: channel.output = OutputForm(value); break;
    default:  // 0xA8-0xAF and 0xB8-0xBF
        break;
    }
}

void GymKeyWrite(GymShadow& shadow, uint8_t reg, uint8_t value)
{
    if (reg != kKeyRegister || (value & 3) == kKeyNoChannel)
        return;
    // 0xF6 selects channel 2 + 3 = 5 with its operators on.
    const int c = (value & 3) + ((value & kKeyUpperPart) ? kPartChannels : 0);
    GymChannel& channel = shadow[c];
    const bool on = value >= kKeyOperatorsOn;
    // A key-off for a channel that is not keyed changes nothing, so it raises no pending flag. A
    // repeated key-on does raise it again.
    if (!on && !(channel.flags & kGymKeyed))
        return;
    channel.flags = static_cast<uint8_t>(kGymPending | (on ? kGymKeyed : 0));
}

InstrumentSnapshot BuildSnapshot(const GymChannel& channel)
{
    // Frequency and flags are left out, so notes of different pitch can share one snapshot.
    InstrumentSnapshot snapshot{};
    snapshot[0] = channel.algorithm & 0xFC;
    // FMS and AMS only: the pan bits travel with each note, bit 4 is spare.
    snapshot[1] = channel.output & 0xEC;
    for (std::size_t i = 0; i < channel.operators.size(); ++i) {
        snapshot[kSnapshotOperatorOffset + i] = channel.operators[i];
    }
    return snapshot;
}

int CarrierLevel(const InstrumentSnapshot& snapshot, int op)
{
    if (!IsCarrier(snapshot[0] >> 5, op))
        return 0;
    return kMaxCarrierLevel - (snapshot[TlIndex(op)] >> 1);
}

int LoudestCarrierLevel(const InstrumentSnapshot& snapshot)
{
    // A result of 0 means no carrier is audible; callers that divide by it must handle that case.
    int loudest = 0;
    for (int op = 0; op < kOperators; ++op) {
        const int level = CarrierLevel(snapshot, op);
        if (level > loudest)
            loudest = level;
    }
    return loudest;
}

void SetCarrierTl(InstrumentSnapshot& snapshot, int op, int tl)
{
    // There is no carrier check here: calling this for a modulator would change the timbre, so
    // callers test IsCarrier first.
    uint8_t& byte = snapshot[TlIndex(op)];
    byte = static_cast<uint8_t>((tl & 0x7F) << 1 | (byte & 1));
}

}  // namespace cadenzo

// A shadow of the YM2612 registers of the six FM channels as a GYM log
// writes them, and the instrument snapshots taken from it at key-ons.
#pragma once

#include <array>
#include <cstdint>

#include "instrument_record.h"
#include "music_event.h"

namespace cadenzo {

// A snapshot is bytes 1-30 of an instrument record: the algorithm byte, the
// output byte without its pan bits, then the four operators.
inline constexpr std::size_t kSnapshotBytes = kInstrumentBytes - 1;
using InstrumentSnapshot = std::array<uint8_t, kSnapshotBytes>;
inline constexpr std::size_t kSnapshotOperatorOffset = kOperatorOffset - 1;
inline constexpr std::size_t kOperatorTlByte = 1;  // TL << 1 within an operator
inline constexpr int kMaxCarrierLevel = 127;

// Pan bits of the output byte and of a note's frequency byte.
inline constexpr uint8_t kGymLeft = 0x01;
inline constexpr uint8_t kGymRight = 0x02;
inline constexpr uint8_t kGymPanBits = kGymLeft | kGymRight;

enum GymChannelFlags : uint8_t {
    kGymPending = 0x01,  // a key change waits to be collected
    kGymKeyed = 0x02,    // some operator is on
};

struct GymChannel {
    uint8_t flags = 0;
    uint8_t f_low = 0;      // 0xA0 + channel as written
    uint8_t frequency = 0;  // F-high << 5 | block << 2
    uint8_t algorithm = 0;  // ALG << 5 | FB << 2
    uint8_t output = 0;     // FMS << 5 | AMS << 2 | R << 1 | L
    // Four operators in register order, in the instrument record's layout.
    std::array<uint8_t, kOperators * kOperatorStride> operators{};
};

using GymShadow = std::array<GymChannel, kFmChannels>;

// All zero, every channel panned to both sides.
void ResetGymShadow(GymShadow& shadow);
// A channel or operator register write of part 0 or 1; other registers are
// ignored.
void GymShadowWrite(GymShadow& shadow, uint8_t reg, uint8_t value, int part);
// A write of the key register 0x28 (from either part); others are ignored.
void GymKeyWrite(GymShadow& shadow, uint8_t reg, uint8_t value);

InstrumentSnapshot BuildSnapshot(const GymChannel& channel);
// 127 - TL for a carrier operator, 0 for a modulator.
int CarrierLevel(const InstrumentSnapshot& snapshot, int op);
int LoudestCarrierLevel(const InstrumentSnapshot& snapshot);
// Sets the TL of a carrier operator, keeping the spare low bit.
void SetCarrierTl(InstrumentSnapshot& snapshot, int op, int tl);

}  // namespace cadenzo

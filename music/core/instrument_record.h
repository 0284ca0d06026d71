// The 31-byte FM instrument record shared by the library, the converters,
// the preview and the export.
#pragma once

#include <array>
#include <cstdint>

namespace cadenzo {

inline constexpr std::size_t kInstrumentBytes = 31;
inline constexpr int kOperators = 4;
// Operator k (register order: chip slots +0, +4, +8, +12) lives in bytes
// kOperatorOffset + kOperatorStride * k .. + 6.
inline constexpr std::size_t kOperatorOffset = 3;
inline constexpr std::size_t kOperatorStride = 7;

// Byte layout (spare bits travel with the record; the export writes them):
//   0: bits 7-5 a value exported as the instrument's first byte
//   1: ALG << 5 | FB << 2 | spare(2)
//   2: FMS << 5 | spare << 4 | AMS << 2 | left << 1 | right
//   per operator, at 3 + 7k:
//     +0 MUL << 4 | DT << 1 | spare     +1 TL << 1 | spare
//     +2 AR << 3 | spare << 2 | KS      +3 D1R << 3 | spare(2) << 1 | AM
//     +4 D2R << 3                       +5 RR << 4 | SL
//     +6 SSG-EG << 4
struct InstrumentRecord {
    std::array<uint8_t, kInstrumentBytes> bytes{};
    bool operator==(const InstrumentRecord&) const = default;
};

// Carrier operators per algorithm: bit k set = operator k (register order)
// is a carrier.
inline constexpr std::array<uint8_t, 8> kCarrierMask = {0x08, 0x08, 0x08, 0x08, 0x0C, 0x0E, 0x0E, 0x0F};

inline bool IsCarrier(uint8_t algorithm, int op) { return (kCarrierMask[algorithm & 7] >> op) & 1; }

struct FmOperator {
    uint8_t mul = 0, dt = 0, tl = 0, ar = 0, ks = 0, d1r = 0, am = 0, d2r = 0, rr = 0, sl = 0, ssg = 0;
    bool operator==(const FmOperator&) const = default;
};

struct FmVoice {
    uint8_t export_value = 0;  // byte 0 bits 7-5
    uint8_t alg = 0, fb = 0, fms = 0, ams = 0;
    uint8_t left = 1, right = 1;
    std::array<FmOperator, kOperators> op{};
    bool operator==(const FmVoice&) const = default;
};

uint8_t InstrumentAlgorithm(const InstrumentRecord& record);
uint8_t InstrumentFeedback(const InstrumentRecord& record);
FmOperator GetOperator(const InstrumentRecord& record, int op);
FmVoice GetVoice(const InstrumentRecord& record);

// Builds a record from fields; values are masked to their widths and every
// spare bit is 0.
InstrumentRecord MakeInstrument(const FmVoice& voice);

}  // namespace cadenzo

/*
 * Converts between the packed instrument bytes and separate FM fields. GetVoice unpacks the three
 * common bytes and calls GetOperator for each operator; MakeInstrument does the reverse through
 * Bits. Both directions spell out the same shifts, so a layout change must be made in both.
 */
#include "instrument_record.h"

namespace cadenzo {

namespace {

const uint8_t* OperatorBytes(const InstrumentRecord& record, int op)
{
    // The index is not checked and must be 0 to 3; operator 2 starts at byte 3 + 7 x 2 = 17.
    return record.bytes.data() + kOperatorOffset + kOperatorStride * static_cast<std::size_t>(op);
}

uint8_t* OperatorBytes(InstrumentRecord& record, int op)
{
    return record.bytes.data() + kOperatorOffset + kOperatorStride * static_cast<std::size_t>(op);
}

uint8_t Bits(unsigned value, unsigned width, unsigned shift)
{
    // Masking before shifting keeps an oversized value out of neighbouring fields: 9 in a 3-bit
    // field at shift 5 becomes 1 << 5 = 32.
    return static_cast<uint8_t>((value & ((1u << width) - 1u)) << shift);
}

}  // namespace

uint8_t InstrumentAlgorithm(const InstrumentRecord& record) { return record.bytes[1] >> 5; }

// Shifts bind tighter than the mask. A byte of 0xB8 holds algorithm 5 and feedback 6.
uint8_t InstrumentFeedback(const InstrumentRecord& record) { return record.bytes[1] >> 2 & 7; }

FmOperator GetOperator(const InstrumentRecord& record, int op)
{
    const uint8_t* b = OperatorBytes(record, op);
    FmOperator out;
    out.mul = b[0] >> 4;
    out.dt = b[0] >> 1 & 7;
    out.tl = b[1] >> 1;
    out.ar = b[2] >> 3;
    out.ks = b[2] & 3;
    out.d1r = b[3] >> 3;
    out.am = b[3] & 1;
    out.d2r = b[4] >> 3;
    out.rr = b[5] >> 4;
    out.sl = b[5] & 15;
    out.ssg = b[6] >> 4;
    return out;
}

FmVoice GetVoice(const InstrumentRecord& record)
{
    FmVoice voice;
    voice.export_value = record.bytes[0] >> 5;
    voice.alg = InstrumentAlgorithm(record);
    voice.fb = InstrumentFeedback(record);
    voice.fms = record.bytes[2] >> 5;
    voice.ams = record.bytes[2] >> 2 & 3;
    voice.left = record.bytes[2] >> 1 & 1;
    voice.right = record.bytes[2] & 1;
    for (int k = 0; k < kOperators; ++k)
        voice.op[static_cast<std::size_t>(k)] = GetOperator(record, k);
    return voice;
}

// Spare bits have no place in FmVoice, so unpacking a record and rebuilding it clears them, and
// the result can differ from the source record.
InstrumentRecord MakeInstrument(const FmVoice& voice)
{
    InstrumentRecord record;
    record.bytes[0] = Bits(voice.export_value, 3, 5);
    record.bytes[1] = Bits(voice.alg, 3, 5) | Bits(voice.fb, 3, 2);
    record.bytes[2] =
        Bits(voice.fms, 3, 5) | Bits(voice.ams, 2, 2) | Bits(voice.left, 1, 1) | Bits(voice.right, 1, 0);
    for (int k = 0; k < kOperators; ++k) {
        const FmOperator& op = voice.op[static_cast<std::size_t>(k)];
        uint8_t* b = OperatorBytes(record, k);
        b[0] = Bits(op.mul, 4, 4) | Bits(op.dt, 3, 1);
        b[1] = Bits(op.tl, 7, 1);
        b[2] = Bits(op.ar, 5, 3) | Bits(op.ks, 2, 0);
        b[3] = Bits(op.d1r, 5, 3) | Bits(op.am, 1, 0);
        b[4] = Bits(op.d2r, 5, 3);
        b[5] = Bits(op.rr, 4, 4) | Bits(op.sl, 4, 0);
        b[6] = Bits(op.ssg, 4, 4);
    }
    return record;
}

}  // namespace cadenzo

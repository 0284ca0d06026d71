/*
 * Packs songs and instruments into the driver's binary layouts. SongFitsStream tests a song
 * against the field limits, and BuildPlayData then packs its events in order without any checks of
 * its own, so the test has to come first. ExportInstrument works independently of both and
 * combines decoded voice fields with raw bits of the record.
 */
#include "play_data.h"

namespace cadenzo {

namespace {

constexpr unsigned kKeyShift = 15;
constexpr unsigned kChannelShift = 12;
constexpr unsigned kBlockShift = 11;
constexpr unsigned kFnumberHighShift = 8;

// A key-off is written as its first word alone, so the fields after the key are not tested for it.
bool EventFits(const MusicEvent& e)
{
    if (e.delta > kMaxEventDelta || e.channel > kStreamMaxChannel || e.key > 1)
        return false;
    if (e.key == 0)
        return true;
    switch (e.kind) {
    case kKindFmNote:
    case kKindDrum: return e.index <= kStreamMaxIndex;
    case kKindFrequency: return e.block <= kStreamMaxBlock && e.fnumber <= kStreamMaxFnumber;
    default: return true;
    }
}

// Block and the high F-number bits share a byte: block 4 with F-number $284 gives $22, then $84.
void AppendNote(CStreamBlk& s, const MusicEvent& e)
{
    s.AppendWord(e.index);
    s.AppendByte(static_cast<uint8_t>(e.block << 3 | e.fnumber >> 8));
    s.AppendByte(static_cast<uint8_t>(e.fnumber & 0xFF));
    s.AppendByte(e.volume);
    s.AppendByte(e.pan);
}

void AppendEvent(CStreamBlk& s, const MusicEvent& e)
{
    // The channel starts at bit 12, leaving the low 12 bits to the delta. Key 1, channel 2 and
    // delta 5 give $A005.
    s.AppendWord(static_cast<uint16_t>(e.key << kKeyShift | e.channel << kChannelShift | e.delta));
    if (e.key == 0)
        return;
    switch (e.kind) {
    case kKindFmNote: AppendNote(s, e); break;
    case kKindDrum: s.AppendWord(static_cast<uint16_t>(kStreamDrumTag | e.index)); break;
    case kKindFrequency:
        // Block 4 with F-number $284 gives $8000 + $2000 + $284 = $A284.
        s.AppendWord(static_cast<uint16_t>(kStreamFrequencyTag | e.block << kBlockShift |
                                           e.fnumber >> 8 << kFnumberHighShift | (e.fnumber & 0xFF)));
        break;
    default: break;
    }
}

uint8_t Bit(uint8_t value, unsigned bit) { return value >> bit & 1; }

}  // namespace

bool SongFitsStream(const ConvertedSong& song)
{
    if (song.events.size() > kStreamMaxEvents)
        return false;
    for (const MusicEvent& e : song.events) {
        if (!EventFits(e))
            return false;
    }
    return true;
}

CStreamBlk BuildPlayData(const ConvertedSong& song)
{
    CStreamBlk stream;
    for (const MusicEvent& e : song.events)
        AppendEvent(stream, e);
    return stream;
}

ExportedInstrument ExportInstrument(const InstrumentRecord& record)
{
    const std::array<uint8_t, kInstrumentBytes>& r = record.bytes;
    const FmVoice v = GetVoice(record);
    ExportedInstrument out{};
    out[0] = v.export_value;
    // Bits taken straight from the record fill the positions that the decoded fields leave free.
    // With those bits zero, feedback 5 and algorithm 4 give $2C.
    out[1] = static_cast<uint8_t>((r[1] & 3) << 6 | v.fb << 3 | v.alg);
    out[2] = static_cast<uint8_t>(v.left << 7 | v.right << 6 | v.ams << 4 | Bit(r[2], 4) << 3 | v.fms);
    out[3] = 0;
    for (int k = 0; k < kOperators; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const uint8_t* b = r.data() + kOperatorOffset + kOperatorStride * i;
        const FmOperator& op = v.op[i];
        uint8_t* o = out.data() + 4 + 6 * i;
        o[0] = static_cast<uint8_t>(Bit(b[0], 0) << 7 | op.dt << 4 | op.mul);
        o[1] = static_cast<uint8_t>(Bit(b[1], 0) << 7 | op.tl);
        o[2] = static_cast<uint8_t>(op.ks << 6 | Bit(b[2], 2) << 5 | op.ar);
        o[3] = static_cast<uint8_t>(op.am << 7 | (b[3] >> 1 & 3) << 5 | op.d1r);
        o[4] = op.d2r;
        o[5] = static_cast<uint8_t>(op.sl << 4 | op.rr);
    }
    return out;
}

}  // namespace cadenzo

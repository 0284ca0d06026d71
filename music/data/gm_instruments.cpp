#include "gm_instruments.h"

#include <algorithm>
#include <array>

namespace cadenzo::data {

namespace {

struct OperatorDesign {
    uint8_t mul, dt, tl, ar, d1r, d2r, rr, sl, ks;
};

// Operators in register order: chip operators 1, 3, 2, 4. `headroom` is
// added to the TL of every carrier: it brings the loudest note of each
// family down to about 4400 of full scale's 32767, so that six FM voices
// and a drum (which peaks no higher) sound together without clipping.
struct FamilyDesign {
    uint8_t alg, fb;
    std::array<OperatorDesign, kOperators> op;
    uint8_t headroom;
};

constexpr int kProgramsPerFamily = 8;

// clang-format off
constexpr std::array<FamilyDesign, kLibraryPrograms / kProgramsPerFamily> kFamilies = {{
  // pianos: two modulator chains into one decaying carrier
  {2, 4, {{{1, 3, 35, 31, 10, 2, 6, 3, 1}, {3, 0, 40, 31, 12, 3, 6, 4, 1},
           {7, 7, 55, 31, 14, 4, 6, 5, 1}, {1, 0, 2, 31, 7, 3, 7, 3, 1}}}, 18},
  // chromatic percussion: bright bells with two carriers
  {4, 3, {{{14, 0, 38, 31, 10, 6, 5, 4, 2}, {4, 0, 42, 31, 12, 6, 5, 4, 2},
           {2, 0, 8, 31, 8, 5, 5, 5, 1}, {1, 0, 4, 31, 6, 4, 5, 4, 1}}}, 23},
  // organs: four sustained partials
  {7, 0, {{{1, 0, 18, 31, 0, 0, 9, 0, 0}, {2, 0, 22, 31, 0, 0, 9, 0, 0},
           {4, 0, 28, 31, 0, 0, 9, 0, 0}, {8, 0, 34, 31, 0, 0, 9, 0, 0}}}, 9},
  // guitars: plucked
  {3, 5, {{{3, 1, 30, 31, 12, 4, 6, 3, 1}, {1, 5, 36, 31, 10, 4, 6, 3, 1},
           {1, 0, 30, 31, 14, 5, 6, 4, 1}, {1, 0, 3, 31, 9, 4, 7, 5, 1}}}, 17},
  // basses: one chain, strong feedback
  {0, 6, {{{0, 0, 30, 31, 8, 3, 8, 2, 0}, {1, 0, 28, 31, 9, 3, 8, 2, 0},
           {1, 0, 38, 31, 10, 3, 8, 3, 0}, {1, 0, 2, 31, 6, 2, 9, 2, 0}}}, 18},
  // strings: slow attack, sustained
  {2, 3, {{{1, 1, 34, 20, 2, 0, 5, 1, 0}, {1, 5, 38, 19, 2, 0, 5, 1, 0},
           {3, 0, 50, 20, 3, 0, 5, 2, 0}, {1, 0, 4, 18, 2, 0, 6, 1, 0}}}, 16},
  // ensembles: two detuned carriers
  {4, 2, {{{1, 1, 36, 18, 2, 0, 5, 1, 0}, {1, 5, 36, 18, 2, 0, 5, 1, 0},
           {1, 1, 10, 16, 2, 0, 5, 1, 0}, {1, 5, 10, 16, 2, 0, 5, 1, 0}}}, 18},
  // brass
  {4, 5, {{{1, 0, 26, 20, 4, 0, 7, 2, 0}, {1, 3, 28, 20, 4, 0, 7, 2, 0},
           {1, 0, 8, 22, 3, 0, 7, 2, 0}, {1, 0, 8, 22, 3, 0, 7, 2, 0}}}, 20},
  // reeds
  {4, 6, {{{1, 0, 30, 24, 3, 0, 7, 1, 0}, {3, 0, 34, 24, 3, 0, 7, 1, 0},
           {1, 0, 8, 24, 2, 0, 7, 1, 0}, {1, 0, 10, 24, 2, 0, 7, 1, 0}}}, 19},
  // pipes: light modulation
  {4, 1, {{{1, 0, 55, 22, 2, 0, 7, 1, 0}, {2, 0, 60, 22, 2, 0, 7, 1, 0},
           {1, 0, 6, 22, 1, 0, 7, 1, 0}, {2, 0, 20, 22, 1, 0, 7, 1, 0}}}, 17},
  // synth leads
  {4, 7, {{{1, 0, 20, 31, 0, 0, 8, 0, 0}, {1, 3, 24, 31, 0, 0, 8, 0, 0},
           {1, 0, 8, 31, 1, 0, 8, 1, 0}, {1, 0, 8, 31, 1, 0, 8, 1, 0}}}, 20},
  // synth pads: one modulator under three carriers
  {5, 4, {{{1, 0, 30, 12, 1, 0, 4, 1, 0}, {1, 1, 14, 12, 1, 0, 4, 1, 0},
           {2, 5, 18, 12, 1, 0, 4, 1, 0}, {1, 0, 14, 12, 1, 0, 4, 1, 0}}}, 18},
  // synth effects: odd ratios
  {5, 6, {{{3, 0, 28, 26, 4, 1, 5, 2, 0}, {5, 0, 16, 26, 4, 1, 5, 2, 0},
           {7, 0, 20, 26, 4, 1, 5, 2, 0}, {1, 0, 14, 26, 4, 1, 5, 2, 0}}}, 17},
  // ethnic: plucked and bowed
  {3, 4, {{{5, 0, 32, 31, 12, 4, 6, 3, 1}, {1, 0, 36, 31, 10, 4, 6, 3, 1},
           {2, 0, 34, 31, 12, 4, 6, 4, 1}, {1, 0, 3, 31, 8, 4, 7, 4, 1}}}, 17},
  // percussive: short
  {4, 5, {{{3, 0, 30, 31, 16, 10, 8, 6, 2}, {5, 0, 34, 31, 16, 10, 8, 6, 2},
           {1, 0, 6, 31, 14, 9, 8, 6, 1}, {1, 0, 6, 31, 14, 9, 8, 6, 1}}}, 22},
  // sound effects: noisy chain
  {0, 7, {{{15, 3, 20, 31, 6, 2, 6, 3, 0}, {11, 7, 24, 31, 6, 2, 6, 3, 0},
           {7, 2, 26, 31, 6, 2, 6, 3, 0}, {1, 0, 4, 31, 5, 2, 6, 3, 0}}}, 16},
}};
// clang-format on

// How the programs of a family differ from its design.
constexpr std::array<int, kProgramsPerFamily> kModulatorLevelShift = {0, 4, -4, 8, -6, 2, 6, -2};
constexpr std::array<int, kProgramsPerFamily> kFirstMultipleShift = {0, 0, 1, 1, 0, 2, 0, 1};

uint8_t Clamp(int value, int high) { return static_cast<uint8_t>(std::clamp(value, 0, high)); }

FmVoice ProgramVoice(const FamilyDesign& family, int variation)
{
    FmVoice voice;
    voice.alg = family.alg;
    voice.fb = family.fb;
    for (int k = 0; k < kOperators; ++k) {
        const OperatorDesign& d = family.op[static_cast<std::size_t>(k)];
        FmOperator& op = voice.op[static_cast<std::size_t>(k)];
        const bool carrier = IsCarrier(family.alg, k);
        const int level_shift =
            carrier ? family.headroom : kModulatorLevelShift[static_cast<std::size_t>(variation)];
        const int mul_shift = k == 0 ? kFirstMultipleShift[static_cast<std::size_t>(variation)] : 0;
        op.mul = Clamp(d.mul + mul_shift, 15);
        op.dt = d.dt;
        op.tl = Clamp(d.tl + level_shift, 127);
        op.ar = d.ar;
        op.ks = d.ks;
        op.d1r = d.d1r;
        op.d2r = d.d2r;
        op.rr = Clamp(d.rr + (carrier ? variation % 2 : 0), 15);
        op.sl = d.sl;
    }
    return voice;
}

}  // namespace

InstrumentLibrary DesignDefaultLibrary()
{
    InstrumentLibrary library{};
    for (int p = 0; p < kLibraryPrograms; ++p) {
        const FamilyDesign& family = kFamilies[static_cast<std::size_t>(p / kProgramsPerFamily)];
        library[static_cast<std::size_t>(p)] =
            MakeInstrument(ProgramVoice(family, p % kProgramsPerFamily));
    }
    return library;
}

}  // namespace cadenzo::data

// Which entries of the opcode list the table holds copies of, with the
// register fields of their opcodes compiled in, and what each set earns.
//
// A copy spares its handler the decoding of a register number (a shift, a
// mask and an indexed access) but costs text: 8 copies for one field, 64
// for both, some 100 bytes each, and the compile time of as many handlers.
// So a set stays only where it saves host instructions on at least one of
// the counts the core is held to: the instruction mix and the C programs
// 0-3 (bench/m68k: m68k_count mix, m68k_count cprogram N) and the busy
// frame (bench/machine: machine_count), under callgrind as their headers
// show. A row's figures are what each count grows by when its entry takes
// the general handler alone (its copies dropped from the table build), in
// the default build. They add up: each opcode runs one handler or the
// other, whatever the other rows hold.
//
// A family registers every entry that may take copies with
// m68k_add_opcode_copies<mask, match> (m68k_opcode_list.h), which looks the
// entry up here; an entry the table does not name gets its general handler
// alone, and no copy of it is compiled. Every entry left out saved nothing
// on any count.
#pragma once

#include <cstdint>

// The fields a set of copies takes: bits 2-0 (low), bits 11-9 (high) or
// both.
constexpr uint32_t M68K_FIELD_LOW = 1;
constexpr uint32_t M68K_FIELD_HIGH = 2;
constexpr uint32_t M68K_FIELD_BOTH = M68K_FIELD_LOW | M68K_FIELD_HIGH;

// Host instructions a set of copies saves on each count.
struct m68k_copy_savings {
    int32_t mix;
    int32_t cprogram[4];
    int32_t busy_frame;
};

// One entry with copies: its instructions (Dn, An: any register; #q the
// quick datum or shift count, #d MOVEQ's datum), the mask and match it is
// registered with, and the fields its copies take.
struct m68k_copy_row {
    const char* form;
    uint32_t mask;
    uint32_t match;
    uint32_t fields;
    m68k_copy_savings saved;
};

// The savings read {mix, {C programs 0-3}, busy frame}.
inline constexpr m68k_copy_row m68k_register_copies[] = {
    // MOVE, MOVEA, MOVEQ (ops_move.cpp)
    {"move.b Dn,Dn", 0xF1F8, 0x1000, M68K_FIELD_BOTH, {0, {0, 13500, 63672, 0}, 0}},
    {"move.b (An),Dn", 0xF1F8, 0x1010, M68K_FIELD_BOTH, {0, {0, 64016, 39752, 0}, 0}},
    {"move.b (An)+,Dn", 0xF1F8, 0x1018, M68K_FIELD_BOTH, {0, {202500, 62208, 44685, 0}, 0}},
    {"move.b Dn,(An)+", 0xF1F8, 0x10C0, M68K_FIELD_LOW, {0, {43292, 0, 0, 0}, 0}},
    {"move.l Dn,Dn", 0xF1F8, 0x2000, M68K_FIELD_BOTH, {0, {487950, 207312, 126180, 227136}, 0}},
    {"move.l An,Dn", 0xF1F8, 0x2008, M68K_FIELD_BOTH, {0, {4608, 112536, 7074, 10872}, 0}},
    {"move.l (An),Dn", 0xF1F8, 0x2010, M68K_FIELD_BOTH, {0, {0, 168816, 56, 0}, 0}},
    {"move.l (An)+,Dn", 0xF1F8, 0x2018, M68K_FIELD_BOTH, {1193787, {194823, 327915, 156294, 210465}, 0}},
    {"move.l d16(An),Dn", 0xF1F8, 0x2028, M68K_FIELD_BOTH, {0, {36, 234102, 167982, 163764}, 0}},
    {"move.l d8(An,Xn),Dn", 0xF1F8, 0x2030, M68K_FIELD_HIGH, {0, {61356, 1266, 0, 0}, 0}},
    {"move.l abs.l,Dn", 0xF1FF, 0x2039, M68K_FIELD_HIGH, {0, {86616, 18132, 888, 15632}, 0}},
    {"move.l #imm,Dn", 0xF1FF, 0x203C, M68K_FIELD_HIGH, {0, {12, 16, 4, 0}, 0}},
    {"movea.l Dn,An", 0xF1F8, 0x2040, M68K_FIELD_BOTH, {0, {0, 105192, 1368, 11694}, 0}},
    {"movea.l d16(An),An", 0xF1F8, 0x2068, M68K_FIELD_BOTH, {0, {36, 32994, 6, 42}, 0}},
    {"move.l Dn,(An)", 0xF1F8, 0x2080, M68K_FIELD_BOTH, {0, {16, 103920, 3640, 0}, 0}},
    {"move.l #imm,(An)", 0xF1FF, 0x20BC, M68K_FIELD_HIGH, {0, {0, 0, 0, 0}, 3630}},
    {"move.l Dn,(An)+", 0xF1F8, 0x20C0, M68K_FIELD_BOTH, {955035, {6912, 38997, 0, 0}, 0}},
    {"move.l Dn,-(An)", 0xF1F8, 0x2100, M68K_FIELD_BOTH, {185696, {151550, 289821, 439887, 463876}, 0}},
    {"move.l #imm,-(An)", 0xF1FF, 0x213C, M68K_FIELD_HIGH, {0, {15, 15, 21440, 20}, 0}},
    {"move.l Dn,d16(An)", 0xF1F8, 0x2140, M68K_FIELD_BOTH, {0, {48, 32064, 2724, 54}, 0}},
    {"move.l Dn,abs.l", 0xFFF8, 0x23C0, M68K_FIELD_LOW, {0, {64956, 13593, 666, 11715}, 0}},
    {"move.w Dn,Dn", 0xF1F8, 0x3000, M68K_FIELD_BOTH, {0, {0, 54306, 102876, 48384}, 0}},
    {"move.w d16(An),Dn", 0xF1F8, 0x3028, M68K_FIELD_BOTH, {0, {0, 108606, 282846, 164502}, 0}},
    {"move.w #imm,Dn", 0xF1FF, 0x303C, M68K_FIELD_HIGH, {1660, {0, 0, 0, 0}, 4840}},
    {"move.w Dn,(An)+", 0xF1F8, 0x30C0, M68K_FIELD_BOTH, {0, {0, 0, 0, 0}, 2789334}},
    {"move.w Dn,d16(An)", 0xF1F8, 0x3140, M68K_FIELD_BOTH, {636690, {0, 0, 0, 0}, 0}},
    {"move.w Dn,abs.l", 0xFFF8, 0x33C0, M68K_FIELD_LOW, {0, {0, 0, 0, 0}, 464640}},
    {"moveq #d,Dn", 0xF100, 0x7000, M68K_FIELD_HIGH, {106120, {446408, 51616, 18320, 31544}, 40}},
    // ADD, ADDA, ADDQ, ADDX and the SUB twins (ops_addsub.cpp)
    {"addq.w #q,Dn", 0xF1F8, 0x5040, M68K_FIELD_BOTH, {1167265, {0, 0, 0, 0}, 1703680}},
    {"addq.l #q,Dn", 0xF1F8, 0x5080, M68K_FIELD_BOTH, {0, {16, 238008, 24864, 15608}, 0}},
    {"addq.l #q,An", 0xF1F8, 0x5088, M68K_FIELD_BOTH, {0, {6184, 86736, 186328, 109176}, 0}},
    {"addq.l #q,d16(An)", 0xF1F8, 0x50A8, M68K_FIELD_HIGH, {0, {0, 0, 1135, 0}, 0}},
    {"addq.l #q,abs.l", 0xF1FF, 0x50B9, M68K_FIELD_HIGH, {0, {0, 0, 0, 0}, 500}},
    {"subq.b #q,Dn", 0xF1F8, 0x5100, M68K_FIELD_HIGH, {0, {0, 0, 0, 0}, 3630}},
    {"subq.l #q,Dn", 0xF1F8, 0x5180, M68K_FIELD_BOTH, {955026, {202752, 168354, 0, 450}, 0}},
    {"subq.l #q,An", 0xF1F8, 0x5188, M68K_FIELD_BOTH, {0, {0, 143024, 0, 0}, 0}},
    {"sub.l Dn,Dn", 0xF1F8, 0x9080, M68K_FIELD_BOTH, {0, {0, 35250, 25716, 17460}, 0}},
    {"sub.l An,Dn", 0xF1F8, 0x9088, M68K_FIELD_BOTH, {0, {0, 0, 4092, 0}, 0}},
    {"subx.l Dy,Dx", 0xF1F8, 0x9180, M68K_FIELD_BOTH, {0, {0, 0, 0, 25312}, 0}},
    {"suba.l An,An", 0xF1F8, 0x91C8, M68K_FIELD_BOTH, {0, {27, 18, 0, 13744}, 0}},
    {"add.w Dn,Dn", 0xF1F8, 0xD040, M68K_FIELD_BOTH, {0, {0, 36200, 102848, 62360}, 0}},
    {"add.l Dn,Dn", 0xF1F8, 0xD080, M68K_FIELD_BOTH, {636690, {327280, 48858, 82612, 124868}, 0}},
    {"add.l An,Dn", 0xF1F8, 0xD088, M68K_FIELD_BOTH, {0, {0, 110004, 25698, 23376}, 0}},
    {"add.l d16(An),Dn", 0xF1F8, 0xD0A8, M68K_FIELD_HIGH, {0, {0, 0, 1362, 0}, 0}},
    {"addx.l Dy,Dx", 0xF1F8, 0xD180, M68K_FIELD_BOTH, {79584, {0, 0, 0, 0}, 0}},
    {"adda.l Dn,An", 0xF1F8, 0xD1C0, M68K_FIELD_BOTH, {0, {0, 34572, 0, 22542}, 0}},
    {"adda.l #imm,An", 0xF1FF, 0xD1FC, M68K_FIELD_HIGH, {0, {0, 0, 912, 0}, 0}},
    // AND, OR, EOR, their immediates, NOT, TST, SWAP (ops_logic.cpp)
    {"andi.l #imm,Dn", 0xFFF8, 0x0280, M68K_FIELD_LOW, {0, {49152, 1863, 12861, 11289}, 0}},
    {"eori.l #imm,Dn", 0xFFF8, 0x0A80, M68K_FIELD_LOW, {0, {9216, 0, 0, 0}, 0}},
    {"not.b Dn", 0xFFF8, 0x4600, M68K_FIELD_LOW, {0, {102260, 0, 0, 0}, 0}},
    {"not.l Dn", 0xFFF8, 0x4680, M68K_FIELD_LOW, {0, {30, 0, 0, 0}, 0}},
    {"swap Dn", 0xFFF8, 0x4840, M68K_FIELD_LOW, {0, {64941, 54309, 90669, 81849}, 0}},
    {"tst.w Dn", 0xFFF8, 0x4A40, M68K_FIELD_LOW, {0, {0, 0, 0, 11289}, 0}},
    {"tst.l Dn", 0xFFF8, 0x4A80, M68K_FIELD_LOW, {0, {18432, 35001, 2730, 5847}, 0}},
    {"eor.l Dn,Dn", 0xF1F8, 0xB180, M68K_FIELD_BOTH, {0, {745662, 99468, 29700, 116088}, 0}},
    {"and.l Dn,Dn", 0xF1F8, 0xC080, M68K_FIELD_BOTH, {0, {257880, 2532, 1326, 23388}, 0}},
    // CMP, CMPA, CMPI, CLR, NEG (ops_negcmp.cpp)
    {"cmpi.b #imm,Dn", 0xFFF8, 0x0C00, M68K_FIELD_LOW, {0, {0, 0, 17949, 0}, 0}},
    {"cmpi.l #imm,Dn", 0xFFF8, 0x0C80, M68K_FIELD_LOW, {0, {0, 35571, 25719, 129147}, 0}},
    {"clr.w Dn", 0xFFF8, 0x4240, M68K_FIELD_LOW, {0, {64941, 40731, 64950, 47175}, 0}},
    {"neg.l Dn", 0xFFF8, 0x4480, M68K_FIELD_LOW, {0, {49152, 0, 708, 23214}, 0}},
    {"cmp.b Dn,Dn", 0xF1F8, 0xB000, M68K_FIELD_BOTH, {0, {0, 82852, 0, 0}, 0}},
    {"cmp.l Dn,Dn", 0xF1F8, 0xB080, M68K_FIELD_BOTH, {0, {18, 286446, 37440, 11712}, 0}},
    {"cmp.l An,Dn", 0xF1F8, 0xB088, M68K_FIELD_BOTH, {0, {0, 0, 25698, 0}, 0}},
    {"cmp.l (An),Dn", 0xF1F8, 0xB090, M68K_FIELD_HIGH, {0, {0, 11992, 0, 0}, 0}},
    {"cmp.l d16(An),Dn", 0xF1F8, 0xB0A8, M68K_FIELD_HIGH, {0, {0, 0, 684, 11289}, 0}},
    {"cmpa.l Dn,An", 0xF1F8, 0xB1C0, M68K_FIELD_BOTH, {0, {129876, 40212, 0, 0}, 0}},
    {"cmpa.l An,An", 0xF1F8, 0xB1C8, M68K_FIELD_BOTH, {0, {4896, 30732, 25794, 384}, 0}},
    {"cmpa.l #imm,An", 0xF1FF, 0xB1FC, M68K_FIELD_HIGH, {0, {90000, 768, 0, 0}, 0}},
    // Shifts and rotates (ops_shift.cpp)
    {"lsr.w #q,Dn", 0xF1F8, 0xE048, M68K_FIELD_BOTH, {0, {281411, 58838, 2873, 50674}, 0}},
    {"lsr.l #q,Dn", 0xF1F8, 0xE088, M68K_FIELD_BOTH, {0, {452328, 0, 0, 689832}, 0}},
    {"ror.l #q,Dn", 0xF1F8, 0xE098, M68K_FIELD_HIGH, {0, {0, 4500, 0, 0}, 0}},
    {"lsr.l Dm,Dn", 0xF1F8, 0xE0A8, M68K_FIELD_BOTH, {0, {129876, 0, 1326, 11694}, 0}},
    {"lsl.l #q,Dn", 0xF1F8, 0xE188, M68K_FIELD_BOTH, {0, {194823, 49212, 1989, 35082}, 0}},
    {"rol.l #q,Dn", 0xF1F8, 0xE198, M68K_FIELD_HIGH, {0, {0, 18000, 0, 23388}, 0}},
    {"lsl.l Dm,Dn", 0xF1F8, 0xE1A8, M68K_FIELD_BOTH, {0, {129882, 27156, 1326, 23388}, 0}},
    // MULU, DIVU (ops_muldiv.cpp)
    {"divu.w Dn,Dn", 0xF1F8, 0x80C0, M68K_FIELD_BOTH, {0, {0, 63357, 120022, 82796}, 0}},
    {"mulu.w Dn,Dn", 0xF1F8, 0xC0C0, M68K_FIELD_BOTH, {0, {0, 0, 0, 45156}, 0}},
    {"mulu.w d16(An),Dn", 0xF1F8, 0xC0E8, M68K_FIELD_BOTH, {0, {0, 81450, 231408, 140310}, 0}},
    // DBF, JSR (ops_control.cpp)
    {"jsr (An)", 0xFFF8, 0x4E90, M68K_FIELD_LOW, {0, {64950, 28431, 53478, 23397}, 0}},
    {"dbf Dn,d16", 0xFFF8, 0x51C8, M68K_FIELD_LOW, {318342, {0, 0, 0, 0}, 1394418}},
    // LEA (ops_system.cpp)
    {"lea d16(An),An", 0xF1F8, 0x41E8, M68K_FIELD_BOTH, {0, {30, 130080, 110730, 39020}, 0}},
    {"lea d8(An,Xn),An", 0xF1F8, 0x41F0, M68K_FIELD_BOTH, {0, {0, 187128, 6138, 0}, 0}},
};

// The fields the table gives the entry registered with mask and match; 0
// for an entry it does not name.
constexpr uint32_t m68k_copy_fields_of(uint32_t mask, uint32_t match)
{
    mask &= 0xFFFF;
    match &= mask;
    for (const m68k_copy_row& row : m68k_register_copies) {
        if (row.mask == mask && row.match == match)
            return row.fields;
    }
    return 0;
}

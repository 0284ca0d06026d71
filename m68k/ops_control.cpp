// Program control: branches, DBcc, Scc, jumps, returns, traps, CHK, NOP,
// STOP, RESET, ILLEGAL and the line 1010 and line 1111 opcodes.
#include "m68k_ops.h"

void m68k_op_illegal() { m68k_raise_exception(M68K_VEC_ILLEGAL); }

namespace {

constexpr uint32_t COND_SHIFT = 8;
constexpr int CC_BRA = 0;
constexpr int CC_BSR = 1;
constexpr int CC_VS = 9;

// ---------------------------------------------------------------------------
// Bcc, BRA, BSR

template <int CC>
void op_branch_8()
{
    const uint32_t disp = m68k_sign_extend<M68K_BYTE>(m68k_state.ir);
    if constexpr (CC == CC_BSR) {
        m68k_push_32(m68k_state.pc);
        m68k_state.pc += disp;
        m68k_charge(18);
    } else if (m68k_condition<CC>()) {
        m68k_state.pc += disp;
        m68k_charge(10);
    } else {
        m68k_charge(8);
    }
}

// The displacement word is relative to its own address.
template <int CC>
void op_branch_16()
{
    const uint32_t base = m68k_state.pc;
    if constexpr (CC == CC_BSR) {
        const uint32_t disp = m68k_sign_extend<M68K_WORD>(m68k_read_pc_16());
        m68k_push_32(base + 2);
        m68k_state.pc = base + disp;
        m68k_charge(18);
    } else if (m68k_condition<CC>()) {
        m68k_state.pc = base + m68k_sign_extend<M68K_WORD>(m68k_read_pc_16());
        m68k_charge(10);
    } else {
        m68k_state.pc = base + 2;
        m68k_charge(12);
    }
}

// The 32-bit displacement form (field 0xFF) exists on the 68020 only, which
// the core never runs; so a byte branch by -1 is not available either.
void op_branch_32() { m68k_raise_exception(M68K_VEC_ILLEGAL); }

// ---------------------------------------------------------------------------
// DBcc, Scc

// Steps the counter, the register's low word (only it is read and stored);
// whether it has not run out, which it does when it was 0 before the step.
[[gnu::always_inline]] inline bool dbcc_count_down(uint32_t& d)
{
    const uint32_t count = d & 0xFFFF;
    m68k_store<M68K_WORD>(d, count - 1);
    return count != 0;
}

template <int CC>
[[gnu::noinline, gnu::cold]] void dbcc_general()
{
    if (dbcc_count_down(m68k_dreg<0>())) {
        const uint32_t base = m68k_state.pc;
        m68k_state.pc = base + m68k_sign_extend<M68K_WORD>(m68k_read_pc_16());
        m68k_charge(10);
    } else {
        m68k_state.pc += 2;
        m68k_charge(14);
    }
}

// The displacement is read from the map before the count moves (a map read
// changes nothing); where it needs the bus the general form does it all.
// The copies name the counter in R.
template <int CC, int R = M68K_FROM_IR>
void op_dbcc()
{
    if (m68k_condition<CC>()) {
        m68k_state.pc += 2;
        m68k_charge(12);
        return;
    }
    const uint32_t base = m68k_state.pc;
    uint32_t pc = base;
    uint32_t disp;
    if (!m68k_fast_ext_16<true>(pc, disp)) [[unlikely]]
        return dbcc_general<CC>();
    if (dbcc_count_down(m68k_dreg<m68k_reg_field{0, R}>())) {
        m68k_state.pc = base + m68k_sign_extend<M68K_WORD>(disp);
        m68k_charge(10);
    } else {
        m68k_state.pc = pc;
        m68k_charge(14);
    }
}

// The destination is written without being read first.
template <int CC, m68k_ea M>
void op_scc()
{
    const bool t = m68k_condition<CC>();
    m68k_ea_write<M, M68K_BYTE>(t ? 0xFF : 0x00);
    if constexpr (M == m68k_ea::dn)
        m68k_charge(t ? 6 : 4);
    else
        m68k_charge(8 + m68k_ea_cycles<M, M68K_BYTE>());
}

// ---------------------------------------------------------------------------
// JMP, JSR, RTS, RTR, RTE

template <m68k_ea M>
constexpr int32_t jump_cycles()
{
    switch (M) {
    case m68k_ea::ai: return 8;
    case m68k_ea::ix:
    case m68k_ea::pcix: return 14;
    case m68k_ea::al: return 12;
    default: return 10;
    }
}

template <m68k_ea M>
void op_jmp()
{
    m68k_state.pc = m68k_ea_address<M, M68K_LONG>();
    m68k_charge(jump_cycles<M>());
}

// The address is formed before the push, so JSR (A7) jumps to the old A7.
template <m68k_ea M>
[[gnu::noinline, gnu::cold]] void jsr_general()
{
    const uint32_t target = m68k_ea_address<M, M68K_LONG>();
    m68k_push_32(m68k_state.pc);
    m68k_state.pc = target;
    m68k_charge(jump_cycles<M>() + 8);
}

// The same with the extension words and the push both in the map. The
// copies name An in R.
template <m68k_ea M, int R = M68K_FROM_IR>
void op_jsr()
{
    uint32_t pc = m68k_state.pc;
    uint32_t target;
    if (!m68k_fast_address<M, M68K_LONG, m68k_reg_field{0, R}, true>(pc, target)) [[unlikely]]
        return jsr_general<M>();
    const uint32_t sp = m68k_state.addr_reg[7] - 4;
    uint8_t* page = m68k_map_page(m68k_write_map, sp);
    if (!m68k_fast_fits<M68K_LONG>(page, sp)) [[unlikely]]
        return jsr_general<M>();
    m68k_state.addr_reg[7] = sp;
    m68k_map_store_long(page, sp, pc);
    m68k_state.pc = target;
    m68k_charge(jump_cycles<M>() + 8);
}

[[gnu::noinline, gnu::cold]] void rts_general()
{
    m68k_state.pc = m68k_pop_32();
    m68k_charge(16);
}

void op_rts()
{
    const uint32_t sp = m68k_state.addr_reg[7];
    const uint8_t* page = m68k_map_page_of_reg(m68k_read_map, m68k_state.addr_reg[7]);
    if (!m68k_fast_fits<M68K_LONG>(page, sp)) [[unlikely]]
        return rts_general();
    m68k_state.addr_reg[7] = sp + 4;
    m68k_state.pc = m68k_map_long(page, sp);
    m68k_charge(16);
}

void op_rtr()
{
    m68k_set_ccr(m68k_pop_16());
    m68k_state.pc = m68k_pop_32();
    m68k_charge(20);
}

void op_rte()
{
    if (!m68k_check_supervisor())
        return;
    const uint32_t sr = m68k_pop_16();
    m68k_state.pc = m68k_pop_32();
    m68k_set_sr(sr);
    m68k_charge(20);
}

// ---------------------------------------------------------------------------
// Traps

void op_trap() { m68k_report_trap(M68K_VEC_TRAP + (m68k_state.ir & 15)); }

void op_trapv()
{
    if (!m68k_condition<CC_VS>()) {
        m68k_charge(4);
        return;
    }
    if (!m68k_report_exception(M68K_VEC_TRAPV))
        return;
    m68k_enter_trap(M68K_VEC_TRAPV);
}

// The bound is a signed word; out of range, only N changes and the trap
// costs its entry's 40 cycles alone.
template <m68k_ea M>
void op_chk_w()
{
    const int32_t bound = static_cast<int16_t>(m68k_ea_read<M, M68K_WORD>());
    const int32_t value = static_cast<int16_t>(m68k_dreg<9>() & 0xFFFF);
    if (value >= 0 && value <= bound) {
        m68k_charge(10 + m68k_ea_cycles<M, M68K_WORD>());
        return;
    }
    m68k_write_n(value < 0 ? 1 : 0);
    if (!m68k_report_exception(M68K_VEC_CHK))
        return;
    m68k_enter_trap(M68K_VEC_CHK);
}

// A 68020 form.
void op_chk_l() { m68k_raise_exception(M68K_VEC_ILLEGAL); }

// ---------------------------------------------------------------------------
// Processor control

void op_nop() { m68k_charge(4); }

// Ends the slice at once; execution goes on with the next instruction in the
// next slice.
void op_stop()
{
    const uint32_t value = m68k_read_imm_16();
    if (!m68k_check_supervisor())
        return;
    m68k_state.stop_latch = 1;
    m68k_set_sr(value);
    m68k_state.cycles_left = 0;
}

void op_reset()
{
    if (!m68k_check_supervisor())
        return;
    m68k_charge(132);
}

void op_line_a() { m68k_raise_exception(M68K_VEC_LINE_A); }
void op_line_f() { m68k_raise_exception(M68K_VEC_LINE_F); }

// ---------------------------------------------------------------------------
// Entries

using scc_modes = m68k_ea_list<m68k_ea::dn, m68k_ea::ai, m68k_ea::pi, m68k_ea::pi7, m68k_ea::pd,
                               m68k_ea::pd7, m68k_ea::di, m68k_ea::ix, m68k_ea::aw, m68k_ea::al>;

void add_branches(m68k_opcode_sink& sink)
{
    m68k_for_each_condition([&]<int CC>() {
        const uint32_t base = 0x6000 | (static_cast<uint32_t>(CC) << COND_SHIFT);
        m68k_add_opcode(sink, &op_branch_8<CC>, 0xFF00, base);
        m68k_add_opcode(sink, &op_branch_16<CC>, 0xFFFF, base);
        m68k_add_opcode(sink, &op_branch_32, 0xFFFF, base | 0xFF);
    });
}

void add_dbcc_scc(m68k_opcode_sink& sink)
{
    m68k_for_each_condition([&]<int CC>() {
        constexpr uint32_t base = 0x50C0 | (static_cast<uint32_t>(CC) << COND_SHIFT);
        m68k_add_opcode_copies<0xFFF8, base | 0x08>(
            sink, &op_dbcc<CC>, []<int High, int R>() -> m68k_handler { return &op_dbcc<CC, R>; });
        m68k_for_each(scc_modes{}, [&]<m68k_ea M>() {
            m68k_add_opcode(sink, &op_scc<CC, M>, 0xFFC0 | m68k_ea_field_mask(M),
                            base | m68k_ea_field_match(M));
        });
    });
}

void add_jumps(m68k_opcode_sink& sink)
{
    m68k_for_each(m68k_control_modes{}, [&]<m68k_ea M>() {
        m68k_add_opcode(sink, &op_jmp<M>, 0xFFC0 | m68k_ea_field_mask(M),
                        0x4EC0 | m68k_ea_field_match(M));
        m68k_add_opcode_copies<0xFFC0 | m68k_ea_field_mask(M), 0x4E80 | m68k_ea_field_match(M)>(
            sink, &op_jsr<M>, []<int High, int R>() -> m68k_handler { return &op_jsr<M, R>; });
    });
}

void add_chk(m68k_opcode_sink& sink)
{
    m68k_for_each(m68k_data_modes{}, [&]<m68k_ea M>() {
        m68k_add_opcode(sink, &op_chk_w<M>, 0xF1C0 | m68k_ea_field_mask(M),
                        0x4180 | m68k_ea_field_match(M));
        m68k_add_opcode(sink, &op_chk_l, 0xF1C0 | m68k_ea_field_mask(M),
                        0x4100 | m68k_ea_field_match(M));
    });
}

constexpr m68k_opcode_entry single_entries[] = {
    m68k_entry(&m68k_op_illegal, 0xFFFF, 0x4AFC), m68k_entry(&op_nop, 0xFFFF, 0x4E71),
    m68k_entry(&op_reset, 0xFFFF, 0x4E70),        m68k_entry(&op_stop, 0xFFFF, 0x4E72),
    m68k_entry(&op_rte, 0xFFFF, 0x4E73),          m68k_entry(&op_rts, 0xFFFF, 0x4E75),
    m68k_entry(&op_trapv, 0xFFFF, 0x4E76),        m68k_entry(&op_rtr, 0xFFFF, 0x4E77),
    m68k_entry(&op_trap, 0xFFF0, 0x4E40),         m68k_entry(&op_line_a, 0xF000, 0xA000),
    m68k_entry(&op_line_f, 0xF000, 0xF000),       m68k_opcode_entry{},
};

}  // namespace

void m68k_ops_control(m68k_opcode_sink& sink)
{
    add_branches(sink);
    add_dbcc_scc(sink);
    add_jumps(sink);
    add_chk(sink);
    m68k_add_opcodes(sink, single_entries);
}

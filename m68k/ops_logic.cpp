// Logical instructions: AND, OR, EOR, NOT, their immediate forms to an
// operand, to the condition codes and to the status register; TST, TAS, EXT,
// SWAP and EXG.
#include "m68k_ops.h"

namespace {

// Passed as a template argument, so each handler is compiled for one operation. Unlike bit_op and
// bf, its values are not opcode bits: m68k_ops_logic passes the opcode line or base beside it.
enum class logic_op { and_op, or_op, eor_op };

// Works on all 32 bits whatever the operand size, so the sized handlers mask the result before
// they store it or set flags from it.
template <logic_op Op>
constexpr uint32_t logic_apply(uint32_t a, uint32_t b)
{
    if constexpr (Op == logic_op::and_op)
        return a & b;
    else if constexpr (Op == logic_op::or_op)
        return a | b;
    else
        return a ^ b;
}

// The size field at bits 7-6 (00 .B, 01 .W, 10 .L).
template <int S>
constexpr uint32_t size_bits = (S == M68K_BYTE   ? 0u
                                : S == M68K_WORD ? 1u
                                                 : 2u)
                               << 6;

constexpr bool is_long(int s) { return s == M68K_LONG; }

// ---------------------------------------------------------------------------
// AND, OR <ea>,Dn

template <int S, m68k_ea M>
constexpr int32_t to_dn_cycles()
{
    // A long from Dn or from an immediate has a fixed total with no address time added; a long
    // from memory pays 6 plus its address time.
    if constexpr (!is_long(S))
        return 4 + m68k_ea_cycles<M, S>();
    else if constexpr (M == m68k_ea::dn)
        return 8;
    else if constexpr (M == m68k_ea::imm)
        return 16;
    else
        return 6 + m68k_ea_cycles<M, S>();
}

// The copies name Dn in RD and the source register in RS.
template <logic_op Op, int S, m68k_ea M, int RD = M68K_FROM_IR>
[[gnu::always_inline]] inline void logic_to_dn_with(uint32_t src)
{
    // Dn comes from bits 11-9 here. The source has already been read when this runs, since it
    // arrives as src.
    uint32_t& d = m68k_dreg<m68k_reg_field{9, RD}>();
    // d is the whole register, so the mask drops the bits outside the operand before r reaches the
    // flags. AND.W with D1 = 0x12345678 and src = 0x0FF0 gives r = 0x0670; the word store then
    // leaves D1 = 0x12340670.
    const uint32_t r = logic_apply<Op>(d, src) & m68k_size_mask<S>;
    m68k_store<S>(d, r);
    m68k_set_nz_clear_vc<S>(r);
    m68k_charge(to_dn_cycles<S, M>());
}

template <logic_op Op, int S, m68k_ea M, int RD = M68K_FROM_IR, int RS = M68K_FROM_IR>
void op_logic_to_dn()
{
    // Both continuations do the same work. The second leaves RD at its default, so it takes Dn
    // from the opcode even inside a copy that has its registers compiled in.
    m68k_source_then<M, S, &logic_to_dn_with<Op, S, M, RD>, m68k_reg_field{0, RS},
                     &logic_to_dn_with<Op, S, M>>();
}

// ---------------------------------------------------------------------------
// AND, OR, EOR Dn,<ea> (EOR also to Dn)

template <int S, m68k_ea M>
constexpr int32_t to_ea_cycles()
{
    // The Dn case serves EOR alone: AND and OR are registered here with memory modes and reach Dn
    // through op_logic_to_dn.
    if constexpr (M == m68k_ea::dn)
        return is_long(S) ? 8 : 4;
    else
        return (is_long(S) ? 12 : 8) + m68k_ea_cycles<M, S>();
}

// To Dn the copies name the source in RS and the destination in RD.
template <logic_op Op, int S, m68k_ea M, int RS = M68K_FROM_IR, int RD = M68K_FROM_IR>
void op_logic_to_ea()
{
    // One operand object serves both the read and the write, so the step of (An)+ or -(An) is not
    // made twice.
    const m68k_operand<M, S, m68k_reg_field{0, RD}> dst;
    // The roles of the register fields are the reverse of logic_to_dn_with: bits 11-9 name the
    // source and bits 2-0 the destination. With the same register in both, EOR.L D3,D3 gives 0 and
    // sets Z.
    const uint32_t r =
        logic_apply<Op>(dst.read(), m68k_dreg<m68k_reg_field{9, RS}>()) & m68k_size_mask<S>;
    dst.write(r);
    m68k_set_nz_clear_vc<S>(r);
    m68k_charge(to_ea_cycles<S, M>());
}

// ---------------------------------------------------------------------------
// ANDI, ORI, EORI to an operand: the immediate first, then the destination.

template <logic_op Op, int S, m68k_ea M>
constexpr int32_t immediate_cycles()
{
    // To Dn, byte and word forms cost 8; the long form costs 14 for ANDI but 16 for ORI and EORI.
    // Memory forms cost the same for all three operations.
    if constexpr (M == m68k_ea::dn)
        return !is_long(S) ? 8 : Op == logic_op::and_op ? 14 : 16;
    else
        return (is_long(S) ? 20 : 12) + m68k_ea_cycles<M, S>();
}

// To Dn the copies name the register in R.
template <logic_op Op, int S, m68k_ea M, int R = M68K_FROM_IR>
void op_logic_immediate()
{
    // The immediate precedes the destination's extension words in the instruction stream. In
    // ANDI.W #imm,d16(A0), forming the operand first would take the immediate as the displacement.
    const uint32_t imm = m68k_read_imm<S>();
    const m68k_operand<M, S, m68k_reg_field{0, R}> dst;
    const uint32_t r = logic_apply<Op>(dst.read(), imm) & m68k_size_mask<S>;
    dst.write(r);
    m68k_set_nz_clear_vc<S>(r);
    m68k_charge(immediate_cycles<Op, S, M>());
}

// ---------------------------------------------------------------------------
// ANDI, ORI, EORI to CCR and to SR

constexpr int32_t STATUS_FORM_CYCLES = 20;
// X, N, Z, V and C, bits 4-0 of the status register.
constexpr uint32_t CCR_BITS = 0x1F;

template <logic_op Op>
void op_logic_ccr()
{
    // The immediate takes a whole extension word although the operation is on a byte, so a word is
    // read to leave the pc at the next instruction.
    const uint32_t imm = m68k_read_imm_16();
    // The mask keeps the system byte of SR out of the operand. With CCR = 0x05 (Z and C), EORI #1
    // gives 0x04, clearing C and keeping Z. No privilege test is needed, as user code may change
    // the condition codes.
    m68k_set_ccr(logic_apply<Op>(imm, m68k_get_sr() & CCR_BITS));
    m68k_charge(STATUS_FORM_CYCLES);
}

// The privilege test comes after the immediate fetch, so a violation pushes
// the pc past the instruction.
template <logic_op Op>
void op_logic_sr()
{
    const uint32_t imm = m68k_read_imm_16();
    // On failure the handler ends with SR not combined and without charging its own 20 cycles.
    if (!m68k_check_supervisor())
        return;
    // All of SR takes part, so this can leave supervisor state: ANDI #0xDFFF turns 0x2700 into
    // 0x0700. The privilege test must therefore use the state from before this call.
    m68k_set_sr(logic_apply<Op>(imm, m68k_get_sr()));
    m68k_charge(STATUS_FORM_CYCLES);
}

// ---------------------------------------------------------------------------
// NOT

template <int S, m68k_ea M>
constexpr int32_t not_cycles()
{
    if constexpr (M == m68k_ea::dn)
        return is_long(S) ? 6 : 4;
    else
        return (is_long(S) ? 12 : 8) + m68k_ea_cycles<M, S>();
}

// The copies name Dn in R.
template <int S, m68k_ea M, int R = M68K_FROM_IR>
void op_not()
{
    const m68k_operand<M, S, m68k_reg_field{0, R}> dst;
    // The complement sets the bits above a byte or word operand, so the mask is what lets Z be
    // found. NOT.B of 0xFF gives 0xFFFFFF00, which masks to 0.
    const uint32_t r = ~dst.read() & m68k_size_mask<S>;
    dst.write(r);
    m68k_set_nz_clear_vc<S>(r);
    m68k_charge(not_cycles<S, M>());
}

// ---------------------------------------------------------------------------
// TST and TAS

// The copies name Dn in R.
template <int S, m68k_ea M, int R = M68K_FROM_IR>
void op_tst()
{
    // The operand is read and never written back; its value goes straight to the flags.
    m68k_set_nz_clear_vc<S>(m68k_ea_read<M, S, m68k_reg_field{0, R}>());
    m68k_charge(4 + m68k_ea_cycles<M, S>());
}

constexpr uint32_t MODEL_68020 = 4;
// A flat charge: op_tst_68020 adds no address time for the mode, unlike op_tst.
constexpr int32_t TST_68020_CYCLES = 4;

// TST of An, d16(PC), d8(PC,Xn) and #imm exists from the 68020 on; the 68000
// takes the illegal-instruction exception before any extension word.
template <int S, m68k_ea M>
void op_tst_68020()
{
    // cpu_model is tested as a bit mask, not compared for equality. The test comes before the
    // operand read, so a refused opcode fetches no extension word and changes no flags here.
    if (!(m68k_state.cpu_model & MODEL_68020)) {
        m68k_raise_exception(M68K_VEC_ILLEGAL);
        return;
    }
    m68k_set_nz_clear_vc<S>(m68k_ea_read<M, S>());
    m68k_charge(TST_68020_CYCLES);
}

// The read and the write are two ordinary byte accesses.
template <m68k_ea M>
void op_tas()
{
    const m68k_operand<M, M68K_BYTE> dst;
    const uint32_t b = dst.read();
    // The flags describe the byte as it was before bit 7 is set. A byte of 0x00 sets Z and becomes
    // 0x80, so a second TAS on it finds N set and Z clear.
    m68k_set_nz_clear_vc<M68K_BYTE>(b);
    dst.write(b | 0x80);
    if constexpr (M == m68k_ea::dn)
        m68k_charge(4);
    else
        m68k_charge(14 + m68k_ea_cycles<M, M68K_BYTE>());
}

// ---------------------------------------------------------------------------
// EXT, SWAP, EXG

void op_ext_w()
{
    uint32_t& d = m68k_dreg<0>();
    // The extension yields 32 bits, of which EXT.W keeps the low word. D0 = 0x12340080 gives r =
    // 0xFF80 and ends as 0x1234FF80 with N set.
    const uint32_t r = m68k_sign_extend<M68K_BYTE>(d) & 0xFFFF;
    m68k_store<M68K_WORD>(d, r);
    m68k_set_nz_clear_vc<M68K_WORD>(r);
    m68k_charge(4);
}

void op_ext_l()
{
    uint32_t& d = m68k_dreg<0>();
    // The old upper word is replaced, not kept: 0x12348000 becomes 0xFFFF8000.
    d = m68k_sign_extend<M68K_WORD>(d);
    m68k_set_nz_clear_vc<M68K_LONG>(d);
    m68k_charge(4);
}

template <int R = M68K_FROM_IR>
void op_swap()
{
    uint32_t& d = m68k_dreg<m68k_reg_field{0, R}>();
    // The flags are taken from the swapped long, so N is the old bit 15. 0x12345678 becomes
    // 0x56781234 with N clear.
    d = (d << 16) | (d >> 16);
    m68k_set_nz_clear_vc<M68K_LONG>(d);
    m68k_charge(4);
}

constexpr int32_t EXG_CYCLES = 6;

// Swaps two whole registers through references and touches no flags. Naming one register twice
// leaves it unchanged.
void exchange(uint32_t& a, uint32_t& b)
{
    const uint32_t t = a;
    a = b;
    b = t;
    m68k_charge(EXG_CYCLES);
}

void op_exg_dd() { exchange(m68k_dreg<9>(), m68k_dreg<0>()); }
void op_exg_aa() { exchange(m68k_areg<9>(), m68k_areg<0>()); }
// The data register is the one in bits 11-9 and the address register the one in bits 2-0.
void op_exg_da() { exchange(m68k_dreg<9>(), m68k_areg<0>()); }

// ---------------------------------------------------------------------------
// Registration

constexpr uint32_t EA_MASK_BASE_REG9 = 0xF1C0;  // line, register 11-9 free, bit 8, size
constexpr uint32_t EA_MASK_BASE = 0xFFC0;       // no register field

void add_ea(m68k_opcode_sink& sink, m68k_handler h, uint32_t base_mask, uint32_t match, m68k_ea m)
{
    // The base mask covers the bits from 6 up; the mode supplies the mask and match for the
    // effective-address field in bits 5-0.
    m68k_add_opcode(sink, h, base_mask | m68k_ea_field_mask(m), match | m68k_ea_field_match(m));
}

// Adds handler_of<M>() for every mode of the list and, for a byte operand
// with memory modes, for (A7)+ and -(A7) as well.
template <int S, bool A7Forms = true, typename F, m68k_ea... Ms>
void add_modes(m68k_opcode_sink& sink, m68k_ea_list<Ms...> modes, uint32_t base_mask, uint32_t match,
               F handler_of)
{
    auto add = [&]<m68k_ea M>() {
        add_ea(sink, handler_of.template operator()<M>(), base_mask, match, M);
    };
    m68k_for_each(modes, add);
    // Byte steps through A7 are by 2, to keep the stack pointer even, so these modes are separate
    // list entries. Pass A7Forms = false for a list without memory modes through An, or a byte
    // size would also claim (A7)+ and -(A7).
    if constexpr (S == M68K_BYTE && A7Forms)
        m68k_for_each(m68k_a7_byte_modes{}, add);
}

template <logic_op Op, int S, uint32_t Line>
void add_logic_size(m68k_opcode_sink& sink)
{
    m68k_for_each(m68k_data_modes{}, [&]<m68k_ea M>() {
        m68k_add_opcode_copies<EA_MASK_BASE_REG9 | m68k_ea_field_mask(M),
                               Line | size_bits<S> | m68k_ea_field_match(M)>(
            sink, &op_logic_to_dn<Op, S, M>,
            []<int RD, int RS>() -> m68k_handler { return &op_logic_to_dn<Op, S, M, RD, RS>; });
    });
    if constexpr (S == M68K_BYTE)
        add_modes<S, false>(sink, m68k_a7_byte_modes{}, EA_MASK_BASE_REG9, Line | size_bits<S>,
                            []<m68k_ea M>() -> m68k_handler { return &op_logic_to_dn<Op, S, M>; });
    add_modes<S>(sink, m68k_memory_alterable_modes{}, EA_MASK_BASE_REG9, Line | 0x100 | size_bits<S>,
                 []<m68k_ea M>() -> m68k_handler { return &op_logic_to_ea<Op, S, M>; });
}

template <logic_op Op, uint32_t Line>
void add_logic(m68k_opcode_sink& sink)
{
    add_logic_size<Op, M68K_BYTE, Line>(sink);
    add_logic_size<Op, M68K_WORD, Line>(sink);
    add_logic_size<Op, M68K_LONG, Line>(sink);
}

template <int S>
void add_eor_size(m68k_opcode_sink& sink)
{
    constexpr uint32_t match = 0xB100 | size_bits<S>;
    constexpr m68k_ea dn = m68k_ea::dn;
    m68k_add_opcode_copies<EA_MASK_BASE_REG9 | m68k_ea_field_mask(dn), match | m68k_ea_field_match(dn)>(
        sink, &op_logic_to_ea<logic_op::eor_op, S, dn>, []<int RS, int RD>() -> m68k_handler {
            return &op_logic_to_ea<logic_op::eor_op, S, dn, RS, RD>;
        });
    add_modes<S>(sink, m68k_memory_alterable_modes{}, EA_MASK_BASE_REG9, match,
                 []<m68k_ea M>() -> m68k_handler { return &op_logic_to_ea<logic_op::eor_op, S, M>; });
}

// Size field 00 with the immediate mode in bits 5-0. An immediate is no alterable destination, so
// this encoding does not overlap the operand forms below.
constexpr uint32_t CCR_FORM = 0x003C;
// The same mode bits with size field 01, so ANDI to SR is 0x0200 | 0x007C = 0x027C.
constexpr uint32_t SR_FORM = 0x007C;

template <logic_op Op, uint32_t Base>
void add_immediate(m68k_opcode_sink& sink)
{
    auto add_size = [&]<int S>() {
        constexpr m68k_ea dn = m68k_ea::dn;
        m68k_add_opcode_copies<EA_MASK_BASE | m68k_ea_field_mask(dn),
                               Base | size_bits<S> | m68k_ea_field_match(dn)>(
            sink, &op_logic_immediate<Op, S, dn>,
            []<int High, int R>() -> m68k_handler { return &op_logic_immediate<Op, S, dn, R>; });
        add_modes<S>(sink, m68k_memory_alterable_modes{}, EA_MASK_BASE, Base | size_bits<S>,
                     []<m68k_ea M>() -> m68k_handler { return &op_logic_immediate<Op, S, M>; });
    };
    add_size.template operator()<M68K_BYTE>();
    add_size.template operator()<M68K_WORD>();
    add_size.template operator()<M68K_LONG>();
    m68k_add_opcode(sink, &op_logic_ccr<Op>, 0xFFFF, Base | CCR_FORM);
    m68k_add_opcode(sink, &op_logic_sr<Op>, 0xFFFF, Base | SR_FORM);
}

template <int S>
void add_not_tst(m68k_opcode_sink& sink)
{
    constexpr m68k_ea dn = m68k_ea::dn;
    m68k_add_opcode_copies<EA_MASK_BASE | m68k_ea_field_mask(dn),
                           0x4600 | size_bits<S> | m68k_ea_field_match(dn)>(
        sink, &op_not<S, dn>, []<int High, int R>() -> m68k_handler { return &op_not<S, dn, R>; });
    add_modes<S>(sink, m68k_memory_alterable_modes{}, EA_MASK_BASE, 0x4600 | size_bits<S>,
                 []<m68k_ea M>() -> m68k_handler { return &op_not<S, M>; });
    m68k_add_opcode_copies<EA_MASK_BASE | m68k_ea_field_mask(dn),
                           0x4A00 | size_bits<S> | m68k_ea_field_match(dn)>(
        sink, &op_tst<S, dn>, []<int High, int R>() -> m68k_handler { return &op_tst<S, dn, R>; });
    add_modes<S>(sink, m68k_memory_alterable_modes{}, EA_MASK_BASE, 0x4A00 | size_bits<S>,
                 []<m68k_ea M>() -> m68k_handler { return &op_tst<S, M>; });
    using later = m68k_ea_list<m68k_ea::pcdi, m68k_ea::pcix, m68k_ea::imm>;
    add_modes<S, false>(sink, later{}, EA_MASK_BASE, 0x4A00 | size_bits<S>,
                        []<m68k_ea M>() -> m68k_handler { return &op_tst_68020<S, M>; });
    if constexpr (S != M68K_BYTE)
        add_ea(sink, &op_tst_68020<S, m68k_ea::an>, EA_MASK_BASE, 0x4A00 | size_bits<S>, m68k_ea::an);
}

}  // namespace

void m68k_ops_logic(m68k_opcode_sink& sink)
{
    add_logic<logic_op::or_op, 0x8000>(sink);
    add_logic<logic_op::and_op, 0xC000>(sink);
    add_eor_size<M68K_BYTE>(sink);
    add_eor_size<M68K_WORD>(sink);
    add_eor_size<M68K_LONG>(sink);
    add_immediate<logic_op::or_op, 0x0000>(sink);
    add_immediate<logic_op::and_op, 0x0200>(sink);
    add_immediate<logic_op::eor_op, 0x0A00>(sink);
    add_not_tst<M68K_BYTE>(sink);
    add_not_tst<M68K_WORD>(sink);
    add_not_tst<M68K_LONG>(sink);
    add_modes<M68K_BYTE>(sink, m68k_data_alterable_modes{}, EA_MASK_BASE, 0x4AC0,
                         []<m68k_ea M>() -> m68k_handler { return &op_tas<M>; });
    m68k_add_opcode(sink, &op_ext_w, 0xFFF8, 0x4880);
    m68k_add_opcode(sink, &op_ext_l, 0xFFF8, 0x48C0);
    m68k_add_opcode_copies<0xFFF8, 0x4840>(
        sink, &op_swap<>, []<int High, int R>() -> m68k_handler { return &op_swap<R>; });
    m68k_add_opcode(sink, &op_exg_dd, 0xF1F8, 0xC140);
    m68k_add_opcode(sink, &op_exg_aa, 0xF1F8, 0xC148);
    m68k_add_opcode(sink, &op_exg_da, 0xF1F8, 0xC188);
}

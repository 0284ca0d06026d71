// MOVE, MOVEA and MOVEQ.
#include "m68k_ops.h"

namespace {

constexpr uint32_t MOVE_SIZE_BITS[5] = {0, 0x1000, 0x3000, 0, 0x2000};  // by operand size
constexpr uint32_t LINE_MASK = 0xF000;

// A destination costs what the mode costs to read, except -(An), which costs
// what (An) costs.
template <m68k_ea M, int S>
constexpr int32_t move_dest_cycles()
{
    if constexpr (M == m68k_ea::pd || M == m68k_ea::pd7)
        return m68k_ea_cycles<m68k_ea::ai, S>();
    else
        return m68k_ea_cycles<M, S>();
}

template <int S, m68k_ea Src, m68k_ea Dst>
constexpr int32_t move_cycles = 4 + m68k_ea_cycles<Src, S>() + move_dest_cycles<Dst, S>();

// The general form's part after the source: the destination formed and
// written through the bus where the map does not serve it.
template <int S, m68k_ea Src, m68k_ea Dst>
[[gnu::noinline, gnu::cold]] void move_to_destination(uint32_t v)
{
    m68k_ea_write<Dst, S, 9>(v);
    m68k_set_nz_clear_vc<S>(v);
    m68k_charge(move_cycles<S, Src, Dst>);
}

// Whether a MOVE reads extension words: without, the pc in the state is
// already where the instruction leaves it.
template <m68k_ea Src, m68k_ea Dst>
constexpr bool move_has_ext = m68k_ea_has_ext<Src> || m68k_ea_has_ext<Dst>;

// A destination formed from the map that the bus must write (the video
// ports, watched memory). The pc is passed only where extension words moved
// it, so that the fast path of the others does not load it for this call.
template <int S, m68k_ea Src, m68k_ea Dst>
[[gnu::noinline, gnu::cold]] void move_to_bus(uint32_t pc, uint32_t a, uint32_t v)
{
    if constexpr (move_has_ext<Src, Dst>)
        m68k_state.pc = pc;
    m68k_fast_step<Dst, S, 9>(a);
    m68k_bus_write<S>(a, v);
    m68k_set_nz_clear_vc<S>(v);
    m68k_charge(move_cycles<S, Src, Dst>);
}

// The source is read first (its extension words first), then the destination
// is formed and written.
template <int S, m68k_ea Src, m68k_ea Dst>
[[gnu::noinline, gnu::cold]] void move_general()
{
    move_to_destination<S, Src, Dst>(m68k_ea_read<Src, S, 0>());
}

// The same where the map serves every word: both parts in line, and each
// part that needs the bus handed to the general form before it changes
// anything. The copies name the source register in RS and the destination
// register in RD; their general forms decode both from ir.
template <int S, m68k_ea Src, m68k_ea Dst, int RD = M68K_FROM_IR, int RS = M68K_FROM_IR>
void op_move()
{
    // Static: a local object, even a constant one, counts as addressable,
    // and GCC then makes no tail call of the general forms below.
    static constexpr m68k_reg_field src{0, RS};
    static constexpr m68k_reg_field dst{9, RD};
    uint32_t pc = m68k_state.pc;
    uint32_t v;
    if (!m68k_fast_read<Src, S, src, true>(pc, v)) [[unlikely]]
        return move_general<S, Src, Dst>();
    m68k_state.pc = pc;
    if constexpr (Dst == m68k_ea::dn) {
        m68k_store<S>(m68k_dreg<dst>(), v);
    } else {
        uint32_t a;
        if (!m68k_fast_address<Dst, S, dst, !m68k_ea_has_ext<Src>>(pc, a)) [[unlikely]]
            return move_to_destination<S, Src, Dst>(v);
        uint8_t* page = m68k_fast_page<Dst, dst>(m68k_write_map, a);
        if (!m68k_fast_fits<S>(page, a)) [[unlikely]]
            return move_to_bus<S, Src, Dst>(move_has_ext<Src, Dst> ? pc : 0, a, v);
        m68k_state.pc = pc;
        m68k_fast_step<Dst, S, dst>(a);
        m68k_map_put<S>(page, a, v);
    }
    m68k_set_nz_clear_vc<S>(v);
    m68k_charge(move_cycles<S, Src, Dst>);
}

// The copies name An in RD and the source register in RS.
template <int S, m68k_ea Src, int RD = M68K_FROM_IR, int RS = M68K_FROM_IR>
void op_movea()
{
    const uint32_t v = m68k_ea_read<Src, S, m68k_reg_field{0, RS}>();
    m68k_areg<m68k_reg_field{9, RD}>() = m68k_sign_extend<S>(v);
    m68k_charge(4 + m68k_ea_cycles<Src, S>());
}

template <int R = M68K_FROM_IR>
void op_moveq()
{
    const uint32_t v = m68k_sign_extend<M68K_BYTE>(m68k_state.ir);
    m68k_dreg<m68k_reg_field{9, R}>() = v;
    m68k_set_nz_clear_vc<M68K_LONG>(v);
    m68k_charge(4);
}

template <int S, m68k_ea Src, m68k_ea Dst>
void add_move(m68k_opcode_sink& sink)
{
    constexpr uint32_t mask =
        LINE_MASK | m68k_ea_field_mask(Src) | m68k_ea_dest_bits(m68k_ea_field_mask(Dst));
    constexpr uint32_t match =
        MOVE_SIZE_BITS[S] | m68k_ea_field_match(Src) | m68k_ea_dest_bits(m68k_ea_field_match(Dst));
    m68k_add_opcode_copies<mask, match>(
        sink, &op_move<S, Src, Dst>,
        []<int RD, int RS>() -> m68k_handler { return &op_move<S, Src, Dst, RD, RS>; });
}

using move_dest_modes = m68k_data_alterable_modes;

template <int S, typename Sources, typename Dests>
void add_move_grid(m68k_opcode_sink& sink, Sources sources, Dests dests)
{
    m68k_for_each(sources, [&]<m68k_ea Src>() {
        m68k_for_each(dests, [&]<m68k_ea Dst>() { add_move<S, Src, Dst>(sink); });
    });
}

template <int S>
void add_movea(m68k_opcode_sink& sink)
{
    m68k_for_each(m68k_all_modes{}, [&]<m68k_ea Src>() {
        m68k_handler h = &op_movea<S, Src>;
        // These three share the LEA handler of the same effect and cost.
        if constexpr (S == M68K_LONG && Src == m68k_ea::an)
            h = &m68k_op_lea_ai;
        else if constexpr (S == M68K_WORD && Src == m68k_ea::imm)
            h = &m68k_op_lea_aw;
        else if constexpr (S == M68K_LONG && Src == m68k_ea::imm)
            h = &m68k_op_lea_al;
        m68k_add_opcode_copies<LINE_MASK | 0x1C0 | m68k_ea_field_mask(Src),
                               MOVE_SIZE_BITS[S] | 0x040 | m68k_ea_field_match(Src)>(
            sink, h, []<int RD, int RS>() -> m68k_handler { return &op_movea<S, Src, RD, RS>; });
    });
}

}  // namespace

void m68k_ops_move(m68k_opcode_sink& sink)
{
    using a7 = m68k_a7_byte_modes;
    add_move_grid<M68K_BYTE>(sink, m68k_data_modes{}, move_dest_modes{});
    add_move_grid<M68K_BYTE>(sink, a7{}, move_dest_modes{});
    add_move_grid<M68K_BYTE>(sink, m68k_data_modes{}, a7{});
    add_move_grid<M68K_BYTE>(sink, a7{}, a7{});
    add_move_grid<M68K_WORD>(sink, m68k_all_modes{}, move_dest_modes{});
    add_move_grid<M68K_LONG>(sink, m68k_all_modes{}, move_dest_modes{});
    add_movea<M68K_WORD>(sink);
    add_movea<M68K_LONG>(sink);
    m68k_add_opcode_copies<0xF100, 0x7000>(
        sink, &op_moveq<>, []<int R, int Low>() -> m68k_handler { return &op_moveq<R>; });
}

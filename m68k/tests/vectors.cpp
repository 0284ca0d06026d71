#include "vectors.h"

#include "m68k.h"
#include "m68k_ops.h"
#include "test_bus.h"
#include "fileio.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

constexpr uint32_t FILE_MAGIC = 0x1A3F5D71;
constexpr uint32_t TEST_MAGIC = 0xABC12367;
constexpr uint32_t NAME_MAGIC = 0x89ABCDEF;
constexpr uint32_t STATE_MAGIC = 0x01234567;
constexpr uint32_t TRANSACTIONS_MAGIC = 0x456789AB;
constexpr uint8_t KIND_IDLE = 0;
constexpr uint8_t KIND_READ_ADDRESS_ERROR = 4;
constexpr uint8_t KIND_WRITE_ADDRESS_ERROR = 5;
constexpr uint32_t ADDRESS_MASK = 0xFFFFFF;

// A bounds-checked little-endian reader.
struct reader {
    const std::vector<uint8_t>& data;
    size_t pos = 0;
    bool ok = true;

    // Once a read fails, ok stays false and later reads return 0 without moving pos, so callers
    // can read several fields and test once. pos never passes the end of the data, which keeps the
    // subtraction from wrapping.
    bool need(size_t n)
    {
        if (!ok || data.size() - pos < n)
            ok = false;
        return ok;
    }
    uint32_t u32()
    {
        if (!need(4))
            return 0;
        uint32_t v = static_cast<uint32_t>(data[pos]) | (static_cast<uint32_t>(data[pos + 1]) << 8) |
                     (static_cast<uint32_t>(data[pos + 2]) << 16) |
                     (static_cast<uint32_t>(data[pos + 3]) << 24);
        pos += 4;
        return v;
    }
    uint16_t u16()
    {
        if (!need(2))
            return 0;
        uint16_t v = static_cast<uint16_t>(data[pos] | (data[pos + 1] << 8));
        pos += 2;
        return v;
    }
    uint8_t u8()
    {
        if (!need(1))
            return 0;
        return data[pos++];
    }
    std::string text(size_t n)
    {
        if (!need(n))
            return {};
        std::string s(reinterpret_cast<const char*>(data.data() + pos), n);
        pos += n;
        return s;
    }
};

bool read_state(reader& r, vector_state& st)
{
    r.u32();
    if (r.u32() != STATE_MAGIC)
        return false;
    for (uint32_t& d : st.d)
        d = r.u32();
    for (uint32_t& a : st.a)
        a = r.u32();
    st.usp = r.u32();
    st.ssp = r.u32();
    st.sr = r.u32();
    st.pc = r.u32();
    r.u32();  // the two prefetch words are also in RAM
    r.u32();
    const uint32_t count = r.u32();
    if (!r.need(static_cast<size_t>(count) * 6))
        return false;
    st.ram.clear();
    st.ram.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t address = r.u32();
        st.ram.emplace_back(address, r.u16());
    }
    return r.ok;
}

bool read_transactions(reader& r, test_vector& v)
{
    r.u32();
    if (r.u32() != TRANSACTIONS_MAGIC)
        return false;
    v.cycles = r.u32();
    const uint32_t count = r.u32();
    v.address_error = false;
    // Testing r.ok here ends the loop at the first short read, however large a damaged count is.
    for (uint32_t i = 0; i < count && r.ok; ++i) {
        const uint8_t kind = r.u8();
        r.u32();
        // An idle entry is 5 bytes long, the kind and one long. The other kinds carry five more
        // longs, 25 bytes in all, which must be consumed to reach the next entry.
        if (kind == KIND_IDLE)
            continue;
        for (int k = 0; k < 5; ++k)
            r.u32();
        if (kind == KIND_READ_ADDRESS_ERROR || kind == KIND_WRITE_ADDRESS_ERROR)
            v.address_error = true;
    }
    return r.ok;
}

// A record's size must cover all that was read for it, so records never
// overlap: a size pointing back into the record's own name would let each
// record read the next ones again as its name, and nested records copy
// names of quadratically growing size. With each byte read once, what a file
// makes is a small multiple of its size: a byte of the name for a byte, a
// 6-byte RAM entry as 8 bytes, a vector of some 250 bytes for a record of at
// least 228.
bool read_test(reader& r, test_vector& v)
{
    const size_t start = r.pos;
    const uint32_t size = r.u32();
    if (r.u32() != TEST_MAGIC)
        return false;
    r.u32();
    if (r.u32() != NAME_MAGIC)
        return false;
    v.name = r.text(r.u32());
    if (!read_state(r, v.initial) || !read_state(r, v.final) || !read_transactions(r, v))
        return false;
    if (!r.ok || size < r.pos - start || size > r.data.size() - start)
        return false;
    r.pos = start + size;
    return true;
}

void load_state(const vector_state& st)
{
    m68k_cpu_state& s = m68k_state;
    std::memcpy(s.data_reg, st.d, sizeof st.d);
    std::memcpy(s.addr_reg, st.a, sizeof st.a);
    // flag_s becomes 0 or 1 because it also selects the stack pointer below, while flag_t1 keeps
    // its bit in place. A status register of 0x2700 gives flag_s 1, flag_t1 0 and irq_mask 7.
    s.flag_s = (st.sr >> 13) & 1;
    s.flag_m = 0;
    s.flag_t1 = st.sr & 0x8000;
    s.flag_t0 = 0;
    s.irq_mask = (st.sr >> 8) & 7;
    s.irq_level = 0;
    m68k_set_ccr(st.sr);
    // A7 holds the active stack pointer, so it needs flag_s to be set first. The vector's address
    // registers stop at A6, which is why the copy above does not supply it.
    s.addr_reg[7] = s.flag_s ? st.ssp : st.usp;
    s.stack_ptr_bank[0] = st.usp;
    s.stack_ptr_bank[1] = st.ssp;
    // The vector's pc is 4 past the instruction: 0xC04 starts the core at 0xC00. compare_registers
    // takes off the same 4 from the final pc.
    s.pc = st.pc - 4;
    s.owed_cycles = 0;
    for (const auto& [address, word] : st.ram)
        test_bus_poke16(address, word);
}

void append(std::ostringstream& out, const char* field, uint32_t got, uint32_t want)
{
    out << ' ' << field << " got " << std::hex << got << " want " << want << std::dec << ';';
}

uint32_t compare_registers(const vector_state& want, const vector_mask& mask, std::ostringstream& out)
{
    const m68k_cpu_state& s = m68k_state;
    uint32_t differs = 0;
    static const char* names[15] = {"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7",
                                    "A0", "A1", "A2", "A3", "A4", "A5", "A6"};
    for (int i = 0; i < 15; ++i) {
        const uint32_t got = i < 8 ? s.data_reg[i] : s.addr_reg[i - 8];
        const uint32_t expected = i < 8 ? want.d[i] : want.a[i - 8];
        if (!(mask.fields & (1u << i)) && got != expected) {
            differs |= 1u << i;
            append(out, names[i], got, expected);
        }
    }
    // The active pointer lives in A7 and its bank entry may be out of date, so the mode after the
    // instruction decides where each one is read.
    const uint32_t usp = s.flag_s ? s.stack_ptr_bank[0] : s.addr_reg[7];
    const uint32_t ssp = s.flag_s ? s.addr_reg[7] : s.stack_ptr_bank[1];
    if (!(mask.fields & FIELD_USP) && usp != want.usp) {
        differs |= FIELD_USP;
        append(out, "USP", usp, want.usp);
    }
    if (!(mask.fields & FIELD_SSP) && ssp != want.ssp) {
        differs |= FIELD_SSP;
        append(out, "SSP", ssp, want.ssp);
    }
    const uint32_t sr = m68k_get_sr();
    // XOR leaves the differing bits and the mask drops the ignored ones: 0x2704 against 0x2700
    // with sr_bits 0x0004 leaves 0, a match.
    if (!(mask.fields & FIELD_SR) && ((sr ^ want.sr) & ~mask.sr_bits & 0xFFFF)) {
        differs |= FIELD_SR;
        append(out, "SR", sr, want.sr);
    }
    const uint32_t pc = s.pc & ADDRESS_MASK;
    const uint32_t want_pc = (want.pc - 4) & ADDRESS_MASK;
    if (!(mask.fields & FIELD_PC) && pc != want_pc) {
        differs |= FIELD_PC;
        append(out, "PC", pc, want_pc);
    }
    return differs;
}

bool in_frame_pc(uint32_t address, uint32_t ssp)
{
    // One unsigned comparison covers both ends. With ssp 0x800, addresses 0x802 to 0x805 give 0 to
    // 3, while 0x801 wraps to 0xFFFFFF and falls outside.
    const uint32_t offset = (address - ssp - 2) & ADDRESS_MASK;
    return offset < 4;
}

bool in_frame_sr(uint32_t address, uint32_t ssp) { return ((address - ssp) & ADDRESS_MASK) < 2; }

uint32_t compare_ram(const vector_state& want, const vector_mask& mask, std::ostringstream& out)
{
    if (mask.fields & FIELD_RAM)
        return 0;
    uint32_t differs = 0;
    for (const auto& [address, word] : want.ram) {
        // Words are compared by byte because a frame exemption can cover part of one. Only
        // addresses listed in the vector's final state are looked at.
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t a = (address + k) & ADDRESS_MASK;
            const uint8_t expected = static_cast<uint8_t>(k ? word : word >> 8);
            const uint8_t got = test_bus_peek8(a);
            if (got == expected)
                continue;
            if ((mask.fields & FIELD_FRAME_PC) && in_frame_pc(a, want.ssp))
                continue;
            if ((mask.fields & FIELD_FRAME_SR) && in_frame_sr(a, want.ssp)) {
                // The even byte holds the upper half of the pushed status register, so it takes
                // the upper half of sr_bits. A difference outside those bits falls through and is
                // reported as a RAM difference.
                const uint32_t bits = (a & 1) ? mask.sr_bits : mask.sr_bits >> 8;
                if (((got ^ expected) & ~bits & 0xFF) == 0)
                    continue;
            }
            differs |= FIELD_RAM;
            out << " RAM[" << std::hex << a << "] got " << unsigned(got) << " want "
                << unsigned(expected) << std::dec << ';';
        }
    }
    return differs;
}

// Clears what the vector put into memory and what the instruction wrote.
void clear_memory(const test_vector& v)
{
    for (const auto& [address, word] : v.initial.ram)
        test_bus_poke16(address, 0);
    // The instruction may write where the vector listed nothing, and the log is the only record of
    // those addresses. Pokes are not logged, so the list does not change while it is being walked.
    for (const bus_access& a : test_bus_log()) {
        if (a.kind == bus_access_kind::write_byte)
            test_bus_poke8(a.address, 0);
        else if (a.kind == bus_access_kind::write_word)
            test_bus_poke16(a.address, 0);
    }
    test_bus_clear_log();
}

}  // namespace

// The suite's largest file is under 100 KB; a larger one is no vector file.
constexpr uint64_t VECTOR_FILE_MAX = uint64_t{64} << 20;

int read_vector_file(const std::string& path, std::vector<test_vector>& out, std::string& error)
{
    std::vector<uint8_t> data;
    const fileio::result read = fileio::read_file(path, VECTOR_FILE_MAX, data);
    if (!read) {
        error = read.message;
        return 0;
    }
    reader r{data};
    if (r.u32() != FILE_MAGIC) {
        error = path + ": not a vector file";
        return 0;
    }
    const uint32_t count = r.u32();
    // A file that cannot be read or has the wrong magic leaves out untouched. A damaged record
    // leaves the ones before it in out, although the result is 0.
    out.clear();
    for (uint32_t i = 0; i < count; ++i) {
        test_vector v;
        if (!read_test(r, v)) {
            error = path + ": damaged test record " + std::to_string(i);
            return 0;
        }
        out.push_back(std::move(v));
    }
    return 1;
}

vector_outcome run_vector(const test_vector& v, const vector_mask& mask)
{
    vector_outcome result{v.address_error, false, 0, {}};
    if (v.address_error)
        return result;
    test_bus_attach();
    // Logging also unmaps the core's direct pages, so its writes pass through the bus functions
    // and reach the log that clear_memory depends on.
    test_bus_set_logging(true);
    test_bus_clear_log();
    // The reset must come before the stores below: it leaves a pause request in debug_state and
    // sets registers that load_state has to replace.
    if (!m68k_state.opcode_table_ready)
        m68k_cpu_reset();
    break_points = nullptr;
    exception_debug.store(0);
    local_break_point.store(M68K_NO_BREAK);
    debug_state.store(DEBUG_RUNNING);
    load_state(v.initial);
    test_bus_clear_address_errors();
    const int32_t cycles = m68k_run_slice(0);
    result.core_address_error = test_bus_address_errors() != 0;
    std::ostringstream out;
    // The plain | runs both comparisons even when the first finds a difference, so detail lists
    // them all. Memory must be compared before clear_memory erases it.
    result.differs = compare_registers(v.final, mask, out) | compare_ram(v.final, mask, out);
    if (!(mask.fields & FIELD_CYCLES) && static_cast<uint32_t>(cycles) != v.cycles) {
        result.differs |= FIELD_CYCLES;
        out << " cycles got " << cycles << " want " << v.cycles << ';';
    }
    result.detail = out.str();
    clear_memory(v);
    return result;
}

uint16_t vector_opcode(const test_vector& v)
{
    const uint32_t address = (v.initial.pc - 4) & ADDRESS_MASK;
    for (const auto& [a, word] : v.initial.ram)
        if (a == address)
            return word;
    return 0;
}

std::string vector_group(const std::string& path)
{
    // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole path is the
    // name. "v1/ADD.b.json.bin" becomes "ADD.b", and a name that is nothing but the suffix is
    // kept.
    std::string name = path.substr(path.find_last_of('/') + 1);
    const std::string suffix = ".json.bin";
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

// The texts every instruction text is made of: bounded formatting, numbers,
// immediates and effective addresses.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "dasm_internal.h"

namespace {

// Full-format extension word fields.
constexpr uint32_t DASM_EXT_INDEX_ADDRESS = 0x8000;
constexpr uint32_t DASM_EXT_INDEX_LONG = 0x0800;
constexpr uint32_t DASM_EXT_FULL_FORMAT = 0x0100;
constexpr uint32_t DASM_EXT_BASE_SUPPRESS = 0x0080;
constexpr uint32_t DASM_EXT_INDEX_SUPPRESS = 0x0040;

// Finds the end of the text with strlen, so the buffer must already hold a terminated string. Text
// that does not fit is cut by vsnprintf, which still writes the NUL.
void dasm_vappend(char *buffer, std::size_t size, const char *format, va_list args)
{
    std::size_t used = std::strlen(buffer);
    // Nothing but the NUL would fit, so the text stays as it is. The test also keeps size - used
    // from wrapping around.
    if (used + 1 >= size)
        return;
    std::vsnprintf(buffer + used, size - used, format, args);
}

// Reads value as a two's complement number whose top bit is sign_bit and ignores the bits above
// it. With sign_bit 0x80, 0xF0 gives 0x100 - 0xF0, so "-$10", while 0x7F gives "$7F". For 32 bits
// the shift wraps to 0, and 0 - bits is still the right magnitude.
const char *dasm_signed_hex(char *buffer, uint32_t value, uint32_t sign_bit)
{
    uint32_t bits = value & (sign_bit | (sign_bit - 1));
    if (bits & sign_bit)
        dasm_format(buffer, DASM_BUFFER_SIZE, "-$%X", (sign_bit << 1) - bits);
    else
        dasm_format(buffer, DASM_BUFFER_SIZE, "$%X", bits);
    return buffer;
}

// The index register of an extension word: "D1.w", "A3.l*4".
void dasm_append_index(char *buffer, uint32_t ext)
{
    // The scale is a power of two: field 2 prints "*4", and field 0 prints nothing.
    uint32_t scale_field = (ext >> 9) & 3;
    dasm_append(buffer, DASM_BUFFER_SIZE, "%c%u.%c", (ext & DASM_EXT_INDEX_ADDRESS) ? 'A' : 'D',
                static_cast<unsigned>((ext >> 12) & 7), (ext & DASM_EXT_INDEX_LONG) ? 'l' : 'w');
    if (scale_field != 0)
        dasm_append(buffer, DASM_BUFFER_SIZE, "*%u", 1u << scale_field);
}

void dasm_brief_index_text(dasm_state &d, char *buffer, uint32_t ext, const char *base)
{
    uint32_t displacement = ext & 0xFF;
    if (displacement == 0)
        dasm_format(buffer, DASM_BUFFER_SIZE, "(%s,", base);
    else
        dasm_format(buffer, DASM_BUFFER_SIZE, "(%s,%s,", dasm_signed_hex_8(d, displacement), base);
    dasm_append_index(buffer, ext);
    dasm_append(buffer, DASM_BUFFER_SIZE, ")");
}

// A displacement of the full format: its value and how many bytes it has.
struct dasm_displacement {
    uint32_t value;
    unsigned bytes;  // 0, 2 or 4
};

dasm_displacement dasm_read_displacement(dasm_state &d, unsigned bytes)
{
    if (bytes == 2)
        return {dasm_read_word(d), 2};
    if (bytes == 4)
        return {dasm_read_long(d), 4};
    return {0, 0};
}

// Sizes 0 and 1 both mean that no displacement words follow.
unsigned dasm_base_displacement_bytes(uint32_t ext)
{
    static constexpr unsigned bytes_by_size[4] = {0, 0, 2, 4};
    return bytes_by_size[(ext >> 4) & 3];
}

// An outer displacement needs bit 1 of the indirection field. With the index suppressed, field
// values 4 to 7 have none either: 0x06 gives 2 bytes, but 0x46 gives 0.
unsigned dasm_outer_displacement_bytes(uint32_t ext)
{
    if ((ext & 3) < 2 || (ext & 0x47) >= 0x44)
        return 0;
    return (ext & 3) == 3 ? 4 : 2;
}

// Writes the separator a part needs once anything but "(" and "[" stands.
void dasm_append_part_separator(char *buffer)
{
    std::size_t used = std::strlen(buffer);
    char last = used ? buffer[used - 1] : '\0';
    if (last != '(' && last != '[')
        dasm_append(buffer, DASM_BUFFER_SIZE, ",");
}

void dasm_append_displacement(dasm_state &d, char *buffer, dasm_displacement displacement)
{
    if (displacement.value == 0)
        return;
    dasm_append_part_separator(buffer);
    dasm_append(buffer, DASM_BUFFER_SIZE, "%s",
                displacement.bytes == 2 ? dasm_signed_hex_16(d, displacement.value)
                                        : dasm_signed_hex_32(d, displacement.value));
}

void dasm_full_index_text(dasm_state &d, char *buffer, uint32_t ext, const char *base)
{
    if ((ext & 0xE4) == 0xC4 || (ext & 0xE2) == 0xC0) {
        dasm_format(buffer, DASM_BUFFER_SIZE, "0");
        return;
    }
    dasm_displacement base_displacement = dasm_read_displacement(d, dasm_base_displacement_bytes(ext));
    dasm_displacement outer_displacement = dasm_read_displacement(d, dasm_outer_displacement_bytes(ext));
    uint32_t indirection = ext & 7;
    bool pre_indexed = indirection >= 1 && indirection <= 3;
    bool post_indexed = indirection > 4;

    dasm_format(buffer, DASM_BUFFER_SIZE, "(%s", (pre_indexed || post_indexed) ? "[" : "");
    dasm_append_displacement(d, buffer, base_displacement);
    if (!(ext & DASM_EXT_BASE_SUPPRESS)) {
        dasm_append_part_separator(buffer);
        dasm_append(buffer, DASM_BUFFER_SIZE, "%s", base);
    }
    if (post_indexed)
        dasm_append(buffer, DASM_BUFFER_SIZE, "]");
    if (!(ext & DASM_EXT_INDEX_SUPPRESS)) {
        dasm_append_part_separator(buffer);
        dasm_append_index(buffer, ext);
    }
    if (pre_indexed)
        dasm_append(buffer, DASM_BUFFER_SIZE, "]");
    dasm_append_displacement(d, buffer, outer_displacement);
    dasm_append(buffer, DASM_BUFFER_SIZE, ")");
}

void dasm_index_text(dasm_state &d, char *buffer, const char *base)
{
    uint32_t ext = dasm_read_word(d);
    if (ext & DASM_EXT_FULL_FORMAT)
        dasm_full_index_text(d, buffer, ext, base);
    else
        dasm_brief_index_text(d, buffer, ext, base);
}

void dasm_mode7_text(dasm_state &d, char *buffer, uint32_t reg, unsigned size)
{
    switch (reg) {
    case 0:
        dasm_format(buffer, DASM_BUFFER_SIZE, "$%X.W", static_cast<unsigned>(dasm_read_word(d)));
        break;
    case 1: dasm_format(buffer, DASM_BUFFER_SIZE, "$%X.l", dasm_read_long(d)); break;
    case 2: {
        uint32_t extension_address = d.pc;
        uint32_t displacement = dasm_read_word(d);
        dasm_format(buffer, DASM_BUFFER_SIZE, "(%s,PC)", dasm_signed_hex_16(d, displacement));
        uint32_t target = extension_address + static_cast<uint32_t>(static_cast<int16_t>(displacement));
        dasm_format(d.comment, DASM_BUFFER_SIZE, "; ($%X)", target);
        break;
    }
    case 3: dasm_index_text(d, buffer, "PC"); break;
    case 4: dasm_format(buffer, DASM_BUFFER_SIZE, "%s", dasm_imm_text(d, size)); break;
    default:
        // Codes 0x3D-0x3F are no mode; no entry admits them.
        dasm_format(buffer, DASM_BUFFER_SIZE, "?");
        break;
    }
}

}  // namespace

// Empties the buffer before the arguments are read, so none of them may point into that same
// buffer; use dasm_append to extend a text.
void dasm_format(char *buffer, std::size_t size, const char *format, ...)
{
    if (size == 0)
        return;
    buffer[0] = '\0';
    va_list args;
    va_start(args, format);
    dasm_vappend(buffer, size, format, args);
    va_end(args);
}

void dasm_append(char *buffer, std::size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    dasm_vappend(buffer, size, format, args);
    va_end(args);
}

const char *dasm_signed_hex_8(dasm_state &d, uint32_t value)
{
    return dasm_signed_hex(d.hex8, value, 0x80);
}

const char *dasm_signed_hex_16(dasm_state &d, uint32_t value)
{
    return dasm_signed_hex(d.hex16, value, 0x8000);
}

const char *dasm_signed_hex_32(dasm_state &d, uint32_t value)
{
    return dasm_signed_hex(d.hex32, value, 0x80000000u);
}

const char *dasm_imm_text(dasm_state &d, unsigned size)
{
    uint32_t value;
    if (size == DASM_SIZE_BYTE)
        value = dasm_read_imm_byte(d);
    else if (size == DASM_SIZE_WORD)
        value = dasm_read_word(d);
    else
        value = dasm_read_long(d);
    dasm_format(d.immediate, DASM_BUFFER_SIZE, "#$%X", value);
    return d.immediate;
}

const char *dasm_ea_text(dasm_state &d, uint32_t code, unsigned size)
{
    d.ea_current ^= 1;
    char *buffer = d.ea[d.ea_current];
    unsigned reg = code & 7;
    switch ((code >> 3) & 7) {
    case 0: dasm_format(buffer, DASM_BUFFER_SIZE, "D%u", reg); break;
    case 1: dasm_format(buffer, DASM_BUFFER_SIZE, "A%u", reg); break;
    case 2: dasm_format(buffer, DASM_BUFFER_SIZE, "(A%u)", reg); break;
    case 3: dasm_format(buffer, DASM_BUFFER_SIZE, "(A%u)+", reg); break;
    case 4: dasm_format(buffer, DASM_BUFFER_SIZE, "-(A%u)", reg); break;
    case 5: {
        uint32_t displacement = dasm_read_word(d);
        dasm_format(buffer, DASM_BUFFER_SIZE, "(%s,A%u)", dasm_signed_hex_16(d, displacement), reg);
        break;
    }
    case 6: {
        char base[4];
        dasm_format(base, sizeof base, "A%u", reg);
        dasm_index_text(d, buffer, base);
        break;
    }
    default: dasm_mode7_text(d, buffer, reg, size); break;
    }
    return buffer;
}

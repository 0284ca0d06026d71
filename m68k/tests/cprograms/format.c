/* Integer formatting and parsing: signed decimal, unsigned hexadecimal and
   octal text of 32-bit values, parsed back and compared. */
#include "workloads.h"

#define FORMAT_VALUES 300

/* Reused for each text, so one must be hashed and parsed before the next is written. The longest,
   such as -2147483648 or 37777777777, need 12 bytes with the terminator. */
static char text[16];

/* Signed decimal; returns the length. INT32_MIN is negated as unsigned. */
static uint32_t format_decimal(int32_t v, char *out)
{
    char digits[12];
    uint32_t n = 0, length = 0;
    uint32_t u = v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
    /* Digits come out lowest first and are copied backwards below; testing at the end gives 0 its
       one digit. */
    do {
        digits[n++] = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0)
        out[length++] = '-';
    while (n)
        out[length++] = digits[--n];
    out[length] = 0;
    return length;
}

/* Unsigned in base 8 or 16, lower-case, at least width digits. */
static uint32_t format_unsigned(uint32_t u, uint32_t base, uint32_t width, char *out)
{
    static const char digit_chars[] = "0123456789abcdef";
    char digits[12];
    uint32_t n = 0, length = 0;
    /* The width test pads with zeros: 0x1F in base 16 with width 8 gives 0000001f. The width must
       not exceed the 12 bytes of digits. */
    do {
        digits[n++] = digit_chars[u % base];
        u /= base;
    } while (u || n < width);
    while (n)
        out[length++] = digits[--n];
    out[length] = 0;
    return length;
}

static int digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    /* Above the bases in use, so parse stops at the terminator as at any other non-digit. */
    return 99;
}

/* Parses an optional sign and digits of the base; wraps modulo 2^32. */
static uint32_t parse(const char *s, uint32_t base)
{
    uint32_t v = 0;
    int negative = 0;
    int d;
    if (*s == '-') {
        negative = 1;
        ++s;
    }
    while ((d = digit_value(*s)) < (int)base) {
        v = v * base + (uint32_t)d;
        ++s;
    }
    /* For -2147483648 v is 0x80000000, and the unsigned negation gives the same bits without
       signed overflow. */
    return negative ? 0u - v : v;
}

/* The caller passes the previous hash as h, so one result covers a chain of texts; the terminators
   are not hashed. */
static uint32_t fnv1a(uint32_t h, const char *s)
{
    while (*s)
        h = (h ^ (uint8_t)*s++) * 16777619u;
    return h;
}

static int32_t format_value(uint32_t i)
{
    static const uint32_t fixed[] = {0, 1, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 10, 999999999u};
    uint32_t r;
    if (i < sizeof fixed / sizeof fixed[0])
        return (int32_t)fixed[i];
    /* The shift count is the low five bits of r itself, so a random value is negative only when
       those bits are zero. */
    r = workload_random();
    return (int32_t)(r >> (r & 31)); /* every magnitude */
}

void format_workload(uint32_t *out)
{
    uint32_t i, length = 0, mismatches = 0, sum = 0;
    uint32_t hash_dec = 2166136261u, hash_hex = 2166136261u, hash_oct = 2166136261u;
    workload_seed(0xBADC0DEu);
    for (i = 0; i < FORMAT_VALUES; ++i) {
        int32_t v = format_value(i);
        length += format_decimal(v, text);
        hash_dec = fnv1a(hash_dec, text);
        sum += parse(text, 10);
        /* Comparing as unsigned lets one test serve the signed text and the hexadecimal and octal
           ones. */
        mismatches += parse(text, 10) != (uint32_t)v;
        length += format_unsigned((uint32_t)v, 16, 8, text);
        hash_hex = fnv1a(hash_hex, text);
        mismatches += parse(text, 16) != (uint32_t)v;
        length += format_unsigned((uint32_t)v, 8, 1, text);
        hash_oct = fnv1a(hash_oct, text);
        mismatches += parse(text, 8) != (uint32_t)v;
    }
    out[0] = mismatches;
    out[1] = length;
    out[2] = sum;
    out[3] = hash_dec;
    out[4] = hash_hex;
    out[5] = hash_oct;
    format_decimal((int32_t)0x80000000u, text);
    out[6] = fnv1a(2166136261u, text);
}

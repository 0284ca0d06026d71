/* 32-bit multiply, divide and remainder, signed and unsigned, which the
   68000 does through the compiler's support routines. */
#include "workloads.h"

#define MULDIV_PAIRS 600

static uint32_t rotate(uint32_t v, uint32_t n) { return (v << (n & 31)) | (v >> ((32 - n) & 31)); }

void muldiv_workload(uint32_t *out)
{
    uint32_t i, identity_failures = 0;
    uint32_t products = 0, quotients = 0, remainders = 0, signed_mix = 0;
    workload_seed(0x5EED5u);
    for (i = 0; i < MULDIV_PAIRS; ++i) {
        uint32_t a = workload_random();
        uint32_t b = workload_random();
        uint32_t q, r;
        int32_t sa, sb, sq, sr;
        b >>= b & 31; /* divisors of every size */
        if (b == 0)
            b = 7;
        products = rotate(products, 3) ^ (a * b);
        q = a / b;
        r = a % b;
        quotients += q;
        remainders ^= rotate(r, i);
        identity_failures += q * b + r != a || r >= b;
        sa = (int32_t)a;
        sb = (int32_t)((i & 1) ? 0u - b : b);
        if (sa == (int32_t)0x80000000u && sb == -1)
            sb = 1; /* the one quotient that overflows */
        sq = sa / sb;
        sr = sa % sb;
        signed_mix = rotate(signed_mix, 7) + (uint32_t)sq * 3u + (uint32_t)sr;
        identity_failures += (uint32_t)sq * (uint32_t)sb + (uint32_t)sr != (uint32_t)sa;
        /* The remainder takes the sign of the dividend. */
        identity_failures += sr != 0 && ((sr < 0) != (sa < 0));
    }
    out[0] = identity_failures;
    out[1] = products;
    out[2] = quotients;
    out[3] = remainders;
    out[4] = signed_mix;
}

/* Signed division and the remainders for the 68000 build.
 *
 * The cross toolchain's libgcc is built for the 68020: its __divsi3,
 * __modsi3 and __umodsi3 call __udivsi3 with BSR.L, which a 68000 does not
 * have (this core raises the illegal-instruction exception, as the 32-bit
 * branch form requires). Its __mulsi3 and __udivsi3 are plain 68000 code
 * and stay in use; the three routines here take the place of the others
 * and reach __udivsi3 (and __mulsi3) with 68000 calls. */
#include <stdint.h>

uint32_t __udivsi3(uint32_t a, uint32_t b);
int32_t __divsi3(int32_t a, int32_t b);
int32_t __modsi3(int32_t a, int32_t b);
uint32_t __umodsi3(uint32_t a, uint32_t b);

static uint32_t magnitude(int32_t v) { return v < 0 ? 0u - (uint32_t)v : (uint32_t)v; }

int32_t __divsi3(int32_t a, int32_t b)
{
    uint32_t q = __udivsi3(magnitude(a), magnitude(b));
    return (int32_t)(((a < 0) != (b < 0)) ? 0u - q : q);
}

uint32_t __umodsi3(uint32_t a, uint32_t b) { return a - __udivsi3(a, b) * b; }

/* The remainder takes the sign of the dividend. */
int32_t __modsi3(int32_t a, int32_t b)
{
    uint32_t r = __umodsi3(magnitude(a), magnitude(b));
    return (int32_t)(a < 0 ? 0u - r : r);
}

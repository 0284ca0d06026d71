/* The workload dispatch and the pseudo-random generator. */
#include "workloads.h"

static uint32_t random_state = 1;

/* Zero is replaced by 1 because the shifts and XORs map 0 to 0, so the generator would return 0
   forever. */
void workload_seed(uint32_t seed) { random_state = seed ? seed : 1; }

uint32_t workload_random(void)
{
    uint32_t x = random_state;
    /* From state 1 the three steps give 0x2001, 0x2001 and 0x42021, which is both returned and
       kept. */
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    random_state = x;
    return x;
}

typedef void (*workload_fn)(uint32_t *out);

static const workload_fn workloads[WORKLOAD_COUNT] = {
    crc32_workload,
    sort_workload,
    format_workload,
    muldiv_workload,
};

static const char *const names[WORKLOAD_COUNT] = {"crc32", "sort", "format", "muldiv"};

void run_workload(uint32_t which, uint32_t *out)
{
    uint32_t i;
    for (i = 0; i < WORKLOAD_OUT_WORDS; ++i)
        out[i] = 0;
    if (which < WORKLOAD_COUNT)
        workloads[which](out);
}

const char *workload_name(uint32_t which) { return which < WORKLOAD_COUNT ? names[which] : "?"; }

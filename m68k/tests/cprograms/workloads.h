/* Workloads that run both as 68000 programs on the flat test bus and on the
   host, so the two results can be compared word for word. Only 32-bit
   integer arithmetic: no 64-bit types, no floating point. */
#ifndef M68K_CPROGRAM_WORKLOADS_H
#define M68K_CPROGRAM_WORKLOADS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { WORKLOAD_CRC32, WORKLOAD_SORT, WORKLOAD_FORMAT, WORKLOAD_MULDIV, WORKLOAD_COUNT };

/* Every workload writes at most this many result words. */
#define WORKLOAD_OUT_WORDS 16

/* Runs one workload and writes its result words to out (unused words 0).
   An unknown workload writes only zeros. */
void run_workload(uint32_t which, uint32_t *out);

/* The name of a workload, for test and benchmark output. */
const char *workload_name(uint32_t which);

/* The workloads, each with its own pseudo-random input. */
void crc32_workload(uint32_t *out);
void sort_workload(uint32_t *out);
void format_workload(uint32_t *out);
void muldiv_workload(uint32_t *out);

/* A 32-bit xorshift generator shared by the workloads. */
void workload_seed(uint32_t seed);
uint32_t workload_random(void);

#ifdef __cplusplus
}
#endif

#endif

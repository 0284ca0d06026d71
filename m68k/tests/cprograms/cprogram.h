/* The control block through which the tests and the benchmark drive the
   68000 build of the workloads: they write select and repeat after the
   reset, run the processor, and read done, runs and out. */
#ifndef M68K_CPROGRAM_H
#define M68K_CPROGRAM_H

#include "workloads.h"

/* done: 0 while running, 1 when the workload has finished, 2 when an
   unexpected exception was taken (vector number in out[0]). */
struct cprogram_control {
    volatile uint32_t done;
    volatile uint32_t select;
    volatile uint32_t repeat; /* non-zero: run the workload again and again */
    volatile uint32_t runs;   /* completed runs */
    uint32_t out[WORKLOAD_OUT_WORDS];
};

#define CPROGRAM_DONE 1
#define CPROGRAM_FAULT 2

/* Word offsets of the fields, for the host side reading 68000 memory. */
#define CPROGRAM_DONE_OFFSET 0
#define CPROGRAM_SELECT_OFFSET 4
#define CPROGRAM_REPEAT_OFFSET 8
#define CPROGRAM_RUNS_OFFSET 12
#define CPROGRAM_OUT_OFFSET 16

#endif

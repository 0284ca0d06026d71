/* The 68000 side of the workload programs: the entry the start-up code
   calls, and the unexpected-exception report. */
#include "cprogram.h"

struct cprogram_control cprogram_control;

void cprogram_main(void)
{
    do {
        run_workload(cprogram_control.select, cprogram_control.out);
        cprogram_control.runs = cprogram_control.runs + 1;
    } while (cprogram_control.repeat);
    cprogram_control.done = CPROGRAM_DONE;
}

void cprogram_fault(uint32_t vector)
{
    cprogram_control.out[0] = vector;
    cprogram_control.done = CPROGRAM_FAULT;
}

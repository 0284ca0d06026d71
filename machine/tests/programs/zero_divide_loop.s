| A damaged cartridge: the zero-divide vector points at a DIVU #0, so every
| divide traps straight back into itself. Each trap still costs its cycles,
| so the frame goes on ending and the run finishes.

        .include "programs/common.inc"

        .text
        .long   STACK_TOP, start, start, start
        .long   start                   | 4: illegal instruction
        .long   start                   | 5: zero divide
        .rept   58
        .long   start
        .endr
        header

start:  divu    #0, %d0
        .globl  _start
        .set    _start, start

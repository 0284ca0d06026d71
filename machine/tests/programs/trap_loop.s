| A damaged cartridge: the TRAP #0 vector points at the TRAP #0 itself, so
| the instruction traps into itself for ever. Each trap still costs its
| cycles, so the frame goes on ending and the run finishes.

        .include "programs/common.inc"

        .text
        .long   STACK_TOP, start
        .rept   30
        .long   start                   | 2-31
        .endr
        .long   start                   | 32: TRAP #0
        .rept   31
        .long   start
        .endr
        header

start:  trap    #0
        .globl  _start
        .set    _start, start

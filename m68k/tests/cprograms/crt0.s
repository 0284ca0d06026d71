| Start-up of the C workload programs on the flat test bus: the vectors,
| the symbol table the tests read at 0x400, and the call of cprogram_main.
| Every exception but the reset leads to a handler that reports its vector
| through cprogram_fault and stops.
| Symbols at 0x400: 0 start  1 cprogram_control  2 idle

        .equ    STACK_TOP, 0x00200000

        .section .note.GNU-stack, "", @progbits

        .section .vectors, "ax"
        .long   STACK_TOP
        .long   start
        .irp    v, 2,3,4,5,6,7,8,9,10,11,12,13,14,15
        .long   fault\v
        .endr
        .rept   240
        .long   fault_other
        .endr

        .section .symbols, "a"
        .long   start, cprogram_control, idle

        .text
        .globl  start
start:  jsr     cprogram_main
idle:   bra.s   idle

        .irp    v, 2,3,4,5,6,7,8,9,10,11,12,13,14,15
fault\v:
        move.l  #\v, -(%sp)
        bra.s   report
        .endr
fault_other:
        move.l  #255, -(%sp)
report: jsr     cprogram_fault
        bra.s   idle

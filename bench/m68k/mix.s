| A loop of everyday instructions for the core's speed benchmark: moves
| through memory, arithmetic, branches and, every fourth pass, a subroutine
| call with stack moves and an ADDX. d3 counts the passes down to the call.

        .section .vectors, "ax"
        .long   0x00FFFE00
        .long   start
        .rept   254
        .long   start
        .endr

        .equ    CALL_EVERY, 4

        .text
        .globl  start
start:  moveq   #0, %d1
        moveq   #CALL_EVERY, %d3
outer:  lea     0xFF0000, %a0
        lea     0xFF4000, %a1
        move.w  #255, %d7
inner:  move.l  (%a0)+, %d0
        add.l   %d0, %d1
        move.l  %d1, (%a1)+
        addq.w  #1, %d2
        move.w  %d2, 8(%a1)
        subq.l  #1, %d3
        bne.s   1f
        moveq   #CALL_EVERY, %d3
        bsr.s   leaf
1:      dbf     %d7, inner
        bra.s   outer

leaf:   move.l  %d1, -(%sp)
        addx.l  %d0, %d1
        move.l  (%sp)+, %d1
        rts

| Horizontal and vertical interrupts: H-ints counted between V-ints with
| register 10 = 0, then 3; then a whole frame with the mask at 7, whose
| refused V-int must not arrive when the mask is lowered again.

        .include "programs/common.inc"

        .equ    HCOUNT, RESULTS+0x00            | long: H-ints so far
        .equ    VCOUNT, RESULTS+0x04            | long: V-ints so far
        .equ    LOST_BEFORE, RESULTS+0x08       | long: V-ints when the mask went to 7
        .equ    LOST_AFTER, RESULTS+0x0C        | long: V-ints right after it came back to 0
        .equ    DONE, RESULTS+0x10
        .equ    TABLE, RESULTS+0x40             | long per V-int: HCOUNT at that V-int

        .text
        vectors hint=on_hint, vint=on_vint
        header

start:  lea     VDP_CTRL, %a0
        move.w  #0x8014, (%a0)                  | H-int on
        move.w  #0x8124, (%a0)                  | V-int on, display off
        move.w  #0x8A00, (%a0)                  | H-int every line
        move.w  #0x2000, %sr
wait:   move.l  VCOUNT, %d0
        subq.l  #6, %d0
        bmi.s   wait
        move.w  #0x2700, %sr                    | refuse everything for two frames
        move.l  VCOUNT, LOST_BEFORE
        move.w  #60000, %d1
1:      dbra    %d1, 1b                         | 60000 x 10 cycles: over four frames
        move.w  #0x2000, %sr
        move.l  VCOUNT, LOST_AFTER
        move.w  #0x600D, DONE
        bra     idle

on_hint:
        addq.l  #1, HCOUNT
        rte

on_vint:
        move.l  %d0, -(%sp)
        move.l  %a0, -(%sp)
        addq.l  #1, VCOUNT
        move.l  VCOUNT, %d0
        add.l   %d0, %d0
        add.l   %d0, %d0
        lea     TABLE, %a0
        adda.l  %d0, %a0
        move.l  HCOUNT, (%a0)
        move.l  VCOUNT, %d0
        subq.l  #3, %d0
        bne.s   1f
        move.w  #0x8A03, VDP_CTRL               | from the third V-int on: every fourth line
1:      move.l  (%sp)+, %a0
        move.l  (%sp)+, %d0
        rte

        idle_loop

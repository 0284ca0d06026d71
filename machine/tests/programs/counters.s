| The H and V counters read back to back for a few lines.

        .include "programs/common.inc"

        .equ    SAMPLES, 1000

        .text
        vectors
        header

start:  lea     RESULTS, %a0
        lea     VDP_HV, %a1
        .rept   SAMPLES
        move.w  (%a1), (%a0)+
        .endr
        move.w  #0x600D, (%a0)+
        bra     idle

        idle_loop

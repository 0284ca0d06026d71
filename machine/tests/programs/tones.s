| An FM tone, then a PSG tone, for the pitch of the machine's sound: FM
| channel 1 as a plain sine (block 4, F-number 1083) until the 30th V-int,
| then PSG tone 0 alone (period 284).

        .include "programs/common.inc"

        .equ    FM_ADDRESS, 0x00A04000
        .equ    FM_DATA, 0x00A04001
        .equ    PSG, 0x00C00011
        .equ    FM_FRAMES, 30
        .equ    VCOUNT, RESULTS+0x00            | long: V-ints so far
        .equ    DONE, RESULTS+0x04

        .text
        vectors vint=on_vint
        header

start:  clr.l   VCOUNT                          | work RAM starts out as 0xFF
        move.w  #0x0100, Z80_BUSREQ             | the 68000 reaches the YM2612 with the Z80's bus
1:      btst    #0, Z80_BUSREQ
        bne.s   1b
        lea     fm_tone_on, %a0
        bsr.s   fm_writes
        move.w  #0x8124, VDP_CTRL               | V-int on, display off
        move.w  #0x2000, %sr
2:      cmpi.l  #FM_FRAMES, VCOUNT
        blo.s   2b
        lea     fm_tone_off, %a0
        bsr.s   fm_writes
        lea     psg_tone, %a0
        moveq   #PSG_BYTES-1, %d0
3:      move.b  (%a0)+, PSG
        dbra    %d0, 3b
        move.w  #0x600D, DONE
        bra     idle

| Part-0 register writes from the (register, value) pairs at a0, up to the
| register 0xFF.
fm_writes:
        move.b  (%a0)+, %d0
        cmpi.b  #0xFF, %d0
        beq.s   1f
        move.b  %d0, FM_ADDRESS
        move.b  (%a0)+, FM_DATA
        bra.s   fm_writes
1:      rts

on_vint:
        addq.l  #1, VCOUNT
        rte

fm_tone_on:
        .byte   0x2B, 0x00                      | DAC off
        .byte   0xB0, 0x07                      | algorithm 7, no feedback
        .byte   0xB4, 0xC0                      | both sides
        .byte   0x30, 0x01, 0x34, 0x01, 0x38, 0x01, 0x3C, 0x01  | multiple 1, no detune
        .byte   0x40, 0x00, 0x44, 0x7F, 0x48, 0x7F, 0x4C, 0x7F  | only operator 1 heard
        .byte   0x50, 0x1F, 0x54, 0x1F, 0x58, 0x1F, 0x5C, 0x1F  | fastest attack
        .byte   0x60, 0x00, 0x64, 0x00, 0x68, 0x00, 0x6C, 0x00  | no decay
        .byte   0x70, 0x00, 0x74, 0x00, 0x78, 0x00, 0x7C, 0x00
        .byte   0x80, 0x0F, 0x84, 0x0F, 0x88, 0x0F, 0x8C, 0x0F  | full level, fastest release
        .byte   0xA4, 0x24, 0xA0, 0x3B          | block 4, F-number 0x43B
        .byte   0x28, 0xF0                      | key on channel 1
        .byte   0xFF
fm_tone_off:
        .byte   0x28, 0x00, 0xFF
psg_tone:
        .byte   0x8C, 0x11                      | tone 0, period 0x11C
        .byte   0x90                            | loudest
        .equ    PSG_BYTES, . - psg_tone
        .even

        idle_loop

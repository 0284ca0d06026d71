| A small ROM for the debugger's end-to-end test: the vectors, a header
| with a cartridge name, and a loop at 0x200, where the core halts after
| its reset.

        .section .vectors, "ax"
        .long   0x00FFFE00
        .long   _start
        .rept   62
        .long   idle
        .endr

        .section .header, "a"
        .ascii  "SEGA GENESIS    "
        .fill   0x150 - 0x110, 1, 0x20
        .ascii  "DEBUGGER TEST"
        .fill   0x200 - 0x15D, 1, 0x20

        .text
        .globl  _start
_start:
        move.w  #0x2700, %sr
loop:   addq.l  #1, %d0
        bra.s   loop
idle:   bra.s   idle

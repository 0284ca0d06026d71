| Start-up code of the kit: the 68000 vectors, the ROM header placeholder
| that Baxtrel fills, and the entry point that clears work RAM and calls main.

        .section .vectors, "ax"
        .long   0x00FFFE00              | initial supervisor stack pointer
        .long   _start                  | initial program counter
        .rept   23
        .long   _exception              | bus error .. spurious interrupt
        .endr
        .long   _exception              | level 1
        .long   _exception              | level 2
        .long   _exception              | level 3
        .long   _hblank                 | level 4: horizontal interrupt
        .long   _exception              | level 5
        .long   _vblank                 | level 6: vertical interrupt
        .long   _exception              | level 7
        .rept   32
        .long   _exception              | TRAP #0 .. #15 and the reserved vectors
        .endr

        .section .header, "a"
        | The placeholder: Baxtrel recognises these 31 bytes at 0x100 and then
        | writes the console header over 0x100-0x1FF.
        .ascii  "Brannik Studio.for SEGA GENESIS"
        .fill   0x120 - 0x11F, 1, 0x20
        .long   _start                  | entry address, copied to 0x004
        .fill   0x200 - 0x124, 1, 0x20

        .text
        .globl  _start
_start:
        move.w  #0x2700, %sr
        lea     __bss_start, %a0
        lea     __bss_end, %a1
1:      cmp.l   %a1, %a0
        bhs.s   2f
        clr.w   (%a0)+
        bra.s   1b
2:      jsr     main
3:      stop    #0x2700
        bra.s   3b

        .weak   _hblank, _vblank
_hblank:
_vblank:
_exception:
        rte

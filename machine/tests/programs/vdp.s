| The VDP's ports: register writes, commands, the data port with
| auto-increment, byte writes, the three DMA kinds and the armed fill. The
| test reads video RAM and colour RAM from the runner's dumps and what was
| read back through the data port from work RAM.

        .include "programs/common.inc"

        .text
        vectors
        header

        .macro  reg n, value
        move.w  #0x8000 + (\n << 8) + \value, (%a5)
        .endm

start:  lea     VDP_CTRL, %a5
        lea     VDP_DATA, %a4
        lea     RESULTS, %a0
        reg     15, 2
        | VRAM 0x0100: 12 34 56 78, then read back
        move.l  #0x41000000, (%a5)
        move.w  #0x1234, (%a4)
        move.w  #0x5678, (%a4)
        move.l  #0x01000000, (%a5)
        move.w  (%a4), (%a0)+                   | 0x00: 0x1234
        move.w  (%a4), (%a0)+                   | 0x02: 0x5678
        | CRAM 0x7F wraps to 0x00; read entry 0 back
        move.l  #0xC07F0000, (%a5)
        move.w  #0x0EEE, (%a4)
        move.l  #0x00000020, (%a5)
        move.w  (%a4), (%a0)+                   | 0x04: 0xEE00
        | VSRAM 0 written and read back
        move.l  #0x40000010, (%a5)
        move.w  #0x0123, (%a4)
        move.l  #0x00000010, (%a5)
        move.w  (%a4), (%a0)+                   | 0x06: 0x0123
        | a byte write puts the byte on both halves: VRAM 0x0200 = 55 55
        move.l  #0x42000000, (%a5)
        move.b  #0x55, (%a4)
        | increment 0: VRAM 0x0300 keeps the last word only
        reg     15, 0
        move.l  #0x43000000, (%a5)
        move.w  #0x1111, (%a4)
        move.w  #0x2222, (%a4)
        reg     15, 2
        | 68000 to VRAM: 3 words of work RAM 0xFF0100 to VRAM 0x0400
        move.l  #0xA1A2A3A4, 0xFF0100
        move.l  #0xA5A6A7A8, 0xFF0104
        reg     19, 3
        reg     20, 0
        reg     21, 0x80
        reg     22, 0x80
        reg     23, 0x7F
        move.l  #0x44000080, (%a5)
        move.w  #0xDEAD, (%a4)                  | dropped: the DMA bit is armed, no fill
        | fill: 4 words at VRAM 0x0500, twice
        reg     19, 4
        reg     23, 0x80
        move.l  #0x45000080, (%a5)
        move.w  #0xABCD, (%a4)
        move.w  #0x1111, (%a4)
        | copy: 2 words from VRAM 0x0100 to 0x0600
        reg     19, 2
        reg     21, 0x80
        reg     22, 0x00
        reg     23, 0xC0
        move.l  #0x46000080, (%a5)
        | length 0 moves nothing: VRAM 0x0700 stays 0
        reg     19, 0
        reg     23, 0x7F
        move.l  #0x47000080, (%a5)
        | a register write while a first command word waits is its second word
        move.w  #0x4800, (%a5)
        move.w  #0x8F04, (%a5)                  | VRAM write 0x0800; register 15 stays 2
        move.w  #0x7777, (%a4)
        move.w  #0x8888, (%a4)
        move.w  #0x600D, (%a0)+                 | 0x08: done
        bra     idle

        idle_loop

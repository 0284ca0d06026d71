| The 68000's byte map and its mirrors, the version register, save RAM from
| the header, the Z80 bus request, and the pad protocol (run with pad 1's
| Up, B, A and X pressed).

        .include "programs/common.inc"

        .text
        vectors
        header region="J  ", sram="RA", sram_start=0x200001, sram_end=0x203FFE

start:  lea     RESULTS, %a0
        | 0x00: cartridge bytes, and cartridge space past the image
        move.b  0x000100, (%a0)+                | 'S'
        move.b  0x000150, (%a0)+                | 'M'
        move.b  0x3FFFFF, (%a0)+                | 0
        move.b  #0x12, 0x000100                 | ignored
        move.b  0x000100, (%a0)+                | 'S'
        | 0x04: work RAM through its mirrors
        move.b  #0x5A, 0xFF1000
        move.b  0xE01000, (%a0)+                | 0x5A
        move.b  #0xA5, 0xE11001
        move.b  0xFF1001, (%a0)+                | 0xA5
        move.w  #0x1234, 0xFE2000
        move.w  0xFF2000, (%a0)+                | 0x12 0x34
        | 0x08: version and the fixed registers
        move.b  VERSION, (%a0)+                 | 0x01 (Japan only)
        move.b  0xA11000, (%a0)+                | 0xFF
        move.b  0xA11201, (%a0)+                | 0xFF
        move.b  0xA10000, (%a0)+                | 0
        | 0x0C: save RAM: zero at first, then what was written
        move.b  0x200001, (%a0)+                | 0
        move.b  #0x77, 0x200001
        move.b  0x200001, (%a0)+                | 0x77
        move.w  #0xBEEF, 0x203FFE
        move.w  0x203FFE, (%a0)+                | 0xBE 0xEF
        | 0x10: Z80 bus: held after reset, released, held again; Z80 RAM
        move.b  Z80_BUSREQ, (%a0)+              | 0 (held)
        move.w  #0x0000, Z80_BUSREQ
        move.b  Z80_BUSREQ, (%a0)+              | 1 (running)
        move.w  #0x0100, Z80_BUSREQ
        move.b  Z80_BUSREQ, (%a0)+              | 0
        move.b  #0x99, 0xA01FFF
        move.b  0xA01FFF, (%a0)+                | 0x99
        | 0x14: no Z80 RAM mirror, the unused Z80 area
        move.b  0xA03FFF, (%a0)+                | 0
        move.b  0xA04001, (%a0)+                | 0
        move.b  #0, (%a0)+
        move.b  #0, (%a0)+
        | 0x18: pad 1 through TH 1, 0, 1, 0, 1, 0, 1, 0, 1
        move.b  #0x40, PAD1_DATA
        move.b  PAD1_DATA, (%a0)+               | 0x6E
        move.b  #0x00, PAD1_DATA
        move.b  PAD1_DATA, (%a0)+               | 0x22
        move.b  #0x40, PAD1_DATA
        move.b  PAD1_DATA, (%a0)+               | 0x6E
        move.b  #0x00, PAD1_DATA
        move.b  PAD1_DATA, (%a0)+               | 0x22
        move.b  #0x40, PAD1_DATA
        move.b  PAD1_DATA, (%a0)+               | 0x6E
        move.b  #0x00, PAD1_DATA
        move.b  PAD1_DATA, (%a0)+               | 0x20: six-button identification
        move.b  #0x40, PAD1_DATA
        move.b  PAD1_DATA, (%a0)+               | 0x6B: C B Mode X Y Z
        move.b  #0x00, PAD1_DATA
        move.b  PAD1_DATA, (%a0)+               | 0x2F
        move.b  #0x40, PAD1_DATA
        move.b  0xA10002, (%a0)+                | 0x6E: both addresses of the pair
        move.b  PAD2_DATA, (%a0)+               | 0x33: pad 2, nothing pressed
        move.w  #0x600D, (%a0)+                 | done
        bra     idle

        idle_loop

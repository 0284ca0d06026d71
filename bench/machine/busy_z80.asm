; The Z80's half of the busy program: sweeps the pitch of FM channel 1,
; reads the cartridge through the bank window and keeps its RAM busy.

fm_addr0:   equ 0x4000
fm_data0:   equ 0x4001
bank:       equ 0x6000
window:     equ 0x8000

            di
            ld sp, 0x2000
            ld b, 9                 ; bank 0: the cartridge
bank0:      xor a
            ld (bank), a
            djnz bank0
            ld de, 0
loop:       ld a, 0xA0              ; channel 1 frequency, low byte
            ld (fm_addr0), a
            ld a, e
            ld (fm_data0), a
            ld hl, window
            ld bc, 64
copy:       ld a, (hl)              ; through the window, into RAM
            ld (0x1000), a
            inc hl
            dec bc
            ld a, b
            or c
            jr nz, copy
            inc de
            jp loop

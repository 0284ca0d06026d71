; The Z80's part of the busy program: sets up FM channel 1 and keeps
; sweeping its pitch and a PSG tone, with a short delay between steps.

fm_addr0:   equ 0x4000
fm_data0:   equ 0x4001
psg:        equ 0x7F11

            org 0
            di
            ld sp, 0x2000
            ld hl, fm_setup
            ld b, fm_setup_count
setup:      ld a, (hl)
            inc hl
            ld (fm_addr0), a
            ld a, (hl)
            inc hl
            ld (fm_data0), a
            djnz setup
            ld de, 0x0200

loop:       ld a, 0xA4              ; channel 1 block and frequency high
            ld (fm_addr0), a
            ld a, d
            and 0x07
            or 0x20
            ld (fm_data0), a
            ld a, 0xA0              ; frequency low
            ld (fm_addr0), a
            ld a, e
            ld (fm_data0), a
            ld a, e                 ; PSG channel 1 tone, low bits
            and 0x0F
            or 0xA0
            ld (psg), a
            ld a, d
            and 0x3F
            ld (psg), a
            inc de
            ld b, 40
delay:      djnz delay
            jp loop

fm_setup:   db 0x22, 0x00           ; LFO off
            db 0x30, 0x01, 0x34, 0x01, 0x38, 0x01, 0x3C, 0x01   ; multiple 1
            db 0x40, 0x20, 0x44, 0x30, 0x48, 0x30, 0x4C, 0x00   ; levels
            db 0x50, 0x1F, 0x54, 0x1F, 0x58, 0x1F, 0x5C, 0x1F   ; attack
            db 0x60, 0x05, 0x64, 0x05, 0x68, 0x05, 0x6C, 0x05   ; decay
            db 0x80, 0x11, 0x84, 0x11, 0x88, 0x11, 0x8C, 0x11   ; release
            db 0xB0, 0x32           ; feedback 6, algorithm 2
            db 0xB4, 0xC0           ; both speakers
            db 0x28, 0xF0           ; key on, all operators
fm_setup_end:
fm_setup_count: equ (fm_setup_end - fm_setup) / 2

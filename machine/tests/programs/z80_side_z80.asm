; The Z80's part of the Z80 test: YM2612 writes, its timer flags, a read of
; 68000 memory through the bank window, one interrupt a frame, the DAC, and
; results written into the 68000's work RAM through the window.

fm_addr0:   equ 0x4000
fm_data0:   equ 0x4001
fm_addr1:   equ 0x4002
fm_data1:   equ 0x4003
bank:       equ 0x6000
window:     equ 0x8000
results:    equ 0x1000          ; in Z80 RAM, copied out at the end
count:      equ 0x1010
out:        equ 0x8200          ; 68000 0xFF0200 with bank 0x1FE

            org 0
            di
            ld sp, 0x2000
            im 1
            jp main

            ds 0x38 - $         ; the IM 1 handler at 0x38
irq:        push af
            ld a, (count)
            inc a
            ld (count), a
            pop af
            ei
            reti

main:       xor a
            ld (count), a
            ld a, (fm_addr0)
            ld (results + 0), a         ; 0: no flag yet
            ld a, 0x24                  ; timer A = 1023: overflows every line
            ld (fm_addr0), a
            ld a, 0xFF
            ld (fm_data0), a
            ld a, 0x25
            ld (fm_addr0), a
            ld a, 0x03
            ld (fm_data0), a
            call wait
            ld a, (fm_addr0)
            ld (results + 1), a         ; 1: timer A flag
            ld a, 0x24                  ; timer A = 0: long again
            ld (fm_addr0), a
            xor a
            ld (fm_data0), a
            ld a, 0x25
            ld (fm_addr0), a
            xor a
            ld (fm_data0), a
            ld a, 0x27                  ; clear both flags
            ld (fm_addr0), a
            ld a, 0x30
            ld (fm_data0), a
            ld a, (fm_addr0)
            ld (results + 2), a         ; 2: cleared
            ld a, 0x26                  ; timer B = 255: 288 microseconds
            ld (fm_addr0), a
            ld a, 0xFF
            ld (fm_data0), a
            call wait
            ld a, (fm_addr0 + 2)
            ld (results + 3), a         ; 3: timer B flag, read at 0x4002
            ld a, 0x2B                  ; DAC on through part 1, full level
            ld (fm_addr1), a
            ld a, 0x80
            ld (fm_data1), a
            ld a, 0x2A
            ld (fm_addr1), a
            ld a, 0xFF
            ld (fm_data1), a
            ld b, 9                     ; bank 0: the cartridge
bank0:      xor a
            ld (bank), a
            djnz bank0
            ld a, (window + 0x100)
            ld (results + 4), a         ; 4: 'S' of the header at 0x100
            ld a, (window + 0x7FFF)
            ld (results + 5), a         ; 5: cartridge byte 0x7FFF
            xor a                       ; bank 0x1FE: work RAM at 0xFF0000
            ld (bank), a
            ld a, 1
            ld b, 8
bank1fe:    ld (bank), a
            djnz bank1fe
            ld hl, results
            ld de, out
            ld bc, 6
            ldir
            ei
loop:       halt
            ld a, (count)
            ld (out + 0x10), a          ; interrupts taken
            ld a, 0x5A
            ld (out + 0x11), a          ; alive
            jr loop

wait:       ld b, 0                     ; about 13 lines
wait1:      djnz wait1
            ret

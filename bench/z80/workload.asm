; A long-running mix of what a sound driver does each pass: channel updates
; through IX (sequence bytes, counters, frequency sums), FM register writes
; through a routine that polls the device status, a burst of DAC samples
; with a delay loop, a bank register set bit by bit, a block copy, and a
; short checksum with data-dependent branches. Everything at 0x2000 and
; above goes through the handler lists. It never idles, so every run
; spends its whole budget.
fm_status:	equ 0x4000
fm_address:	equ 0x4000
fm_data:	equ 0x4001
bank:		equ 0x6000
channels:	equ 0x1000		; 8 channels of 16 bytes
table:		equ 0x1100		; 256 pseudo-random bytes
samples:	equ 0x1200

		org 0
		ld sp,0x1F00
		ld hl,table
		ld b,0
		ld a,0x5a
seed:		ld d,a
		add a,a
		add a,a
		add a,d
		add a,0x3b
		ld (hl),a
		inc hl
		djnz seed

main:		ld ix,channels		; channel updates
		ld b,8
chan:		ld a,(ix+0)		; duration counter
		dec a
		ld (ix+0),a
		jr nz,chan_env
		ld l,(ix+1)		; next sequence byte
		ld h,table >> 8
		ld a,(hl)
		inc (ix+1)
		and 0x1f
		inc a
		ld (ix+0),a
		ld a,(hl)
		ld (ix+2),a		; note
chan_env:	ld a,(ix+3)		; envelope
		add a,(ix+4)
		ld (ix+3),a
		ld e,(ix+2)		; frequency = note * 2 + detune
		ld d,0
		ex de,hl
		add hl,hl
		ld e,(ix+5)
		ld d,0
		add hl,de
		ld (ix+6),l
		ld (ix+7),h
		ld a,0xa4		; frequency registers
		ld c,h
		call fm_write
		ld a,0xa0
		ld c,l
		call fm_write
		ld de,16
		add ix,de
		djnz chan

		ld hl,samples		; DAC burst
		ld b,24
dac:		ld a,(hl)
		ld (fm_data),a
		inc hl
		ld c,3
dac_wait:	dec c
		jr nz,dac_wait
		djnz dac

		ld hl,bank		; bank register, one bit per write
		ld a,0x41
		ld b,9
bank_bits:	ld (hl),a
		rrca
		djnz bank_bits

		ld hl,table		; block copy
		ld de,samples
		ld bc,32
		ldir

		ld hl,table		; checksum of 16 bytes
		ld de,0xffff
		ld c,16
crc1:		ld a,(hl)
		xor d
		ld d,a
		ld b,8
crc2:		ex de,hl
		add hl,hl
		ex de,hl
		jr nc,crc3
		ld a,d
		xor 0x10
		ld d,a
		ld a,e
		xor 0x21
		ld e,a
crc3:		djnz crc2
		inc hl
		dec c
		jr nz,crc1
		jp main

; Writes C to FM register A once the status shows the chip ready.
fm_write:	push af
fm_busy:	ld a,(fm_status)
		rlca
		jr c,fm_busy
		pop af
		ld (fm_address),a
		ld a,c
		ld (fm_data),a
		ret

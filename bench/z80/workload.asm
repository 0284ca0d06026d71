; A long-running mix of the work a sound driver does: table reads through
; IX, arithmetic and shifts, block copies, register writes to a device
; above 0x2000 (reached through a handler) and a checksum loop. It never
; idles, so every run spends its whole budget.
		org 0
		ld sp,0x1F00
		ld hl,0x1000		; a 256-byte table of pseudo-random bytes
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

main:		ld hl,0x1000		; checksum of the table
		ld de,0xffff
		ld c,0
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
		ld (0x4000),de		; to the device

		ld ix,0x1000		; channel updates through IX
		ld b,32
chan:		ld a,(ix+0)
		add a,(ix+1)
		ld (ix+2),a
		srl a
		rr c
		ld a,(ix+3)
		sub c
		ld (0x4001),a		; a device register write
		ld a,(0x4000)		; a device read
		and 0x0f
		ld e,a
		ld d,0
		add ix,de
		inc ix
		djnz chan

		ld hl,0x1000		; move a block
		ld de,0x1800
		ld bc,64
		ldir
		ld hl,0x1800
		ld bc,64
		ld a,0x3b
		cpir

		push af
		push bc
		exx
		ld hl,0x1234
		ld de,0x4321
		or a
		sbc hl,de
		exx
		pop bc
		pop af
		jp main

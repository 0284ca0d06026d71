; Port reads and writes. The test claims ports 0x00-0x7F for both lists;
; 0x99 is unclaimed.
		org 0
		ld bc,0x1234		; 0000: B = 0x12, C = 0x34
		ld a,0x5A		; 0003
		out (0x10),a		; 0005: port 0x10
		out (c),a		; 0007: port 0x34 (B is not part of it)
		db 0xED, 0x71		; 0009: OUT (C),0
		out (0x99),a		; 000B: unclaimed, dropped
		scf			; 000D
		in a,(0x20)		; 000E: the handler answers 0; F unchanged
		in d,(c)		; 0010: flags from the byte
		db 0xED, 0x70		; 0012: IN (C): flags only
		ld c,0x99		; 0014
		in e,(c)		; 0016: unclaimed
		ld hl,0x1000		; 0018
		ld bc,0x0134		; 001B: B = 1, C = 0x34
		otir			; 001E: one byte out
		ld hl,0x1100		; 0020
		ld b,3			; 0023
		inir			; 0025: three bytes in
		halt			; 0027

; LDIR with BC = 0 copies 65536 bytes in one instruction.
		org 0
		ld hl,0x1000
		ld de,0x8000
		ld bc,0
		ldir			; 0009
		halt			; 000B

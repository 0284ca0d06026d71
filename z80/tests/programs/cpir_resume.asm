; CPIR stops on the budget, resumes in the next run, stops on a match;
; then a search without a match runs BC down to 0.
		org 0
		ld hl,data		; 0000: 10
		ld bc,5			; 0003: 10
		ld a,0x33		; 0006: 7
		cpir			; 0008
		ld a,0x99		; 000A
		ld hl,data		; 000C
		ld bc,5			; 000F
		cpir			; 0012
		halt			; 0014
data:		db 0x11, 0x22, 0x33, 0x44, 0x55	; 0015
		ds 0x38-$
		ret			; 0038: an interrupt taken between two runs

; Interrupt modes 0, 1 and 2, HALT and its wake-up, RETN.
; The test offers each interrupt while the program waits on a HALT.
count38:	equ 0x1E00		; entries at 0x38 (IM 0 and IM 1)
count_im2:	equ 0x1E01		; entries through the IM 2 vector
stack:		equ 0x1F00

		org 0
		ld sp,stack		; 0000
		im 1			; 0003
		ei			; 0005
		halt			; 0006: first wait, IM 1
		im 2			; 0007
		ld a,0x20		; 0009
		ld i,a			; 000B
		halt			; 000D: second wait, IM 2 (RETN re-enabled)
		im 0			; 000E
		halt			; 0010: third wait, IM 0
		di			; 0011
		halt			; 0012: last wait, interrupts refused

		ds 0x38-$
; IM 0 and IM 1 entry. The entry kept IFF2, so RETN enables again.
		push af
		ld a,(count38)
		inc a
		ld (count38),a
		pop af
		retn

		ds 0x150-$
; IM 2 entry, reached through the vector word the test's handler answers.
im2_entry:	push af
		ld a,(count_im2)
		inc a
		ld (count_im2),a
		pop af
		retn

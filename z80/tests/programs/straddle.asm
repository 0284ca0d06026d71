; Word accesses across the boundaries of handler records and of the window.
; The test's lists: 0x3000-0x30FF (A), 0x3100-0x31FF (B), 0x3000-0x3FFF (C,
; behind A and B) and 0x2000-0x2FFF (D); the rest is the window.
		org 0
		ld sp,0x3101
		ld hl,(0x30FF)		; low from A, high from B
		ld bc,0xBEEF
		ld (0x31FF),bc		; low to B, high to C
		push hl			; high to B at 0x3100, low to A at 0x30FF
		pop de			; back from A and B
		ld (0x1FFF),hl		; low to the window, high to D
		ld a,(0x1FFF)		; from the window
		halt

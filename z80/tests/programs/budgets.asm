; Budgets: one instruction per budget of 1, overshoot, cycle counts seen
; by a handler. Writes to 0x2000 go to the test's handler.
		org 0
		nop			; 0000: 4
		call sub		; 0001: 17
		nop			; 0004
		nop			; 0005
		jr $			; 0006
		ds 0x10-$
sub:		ld (0x2000),a		; 0010: 13
		ld (0x2000),a		; 0013: 13
		ret			; 0016: 10

; EI takes effect at once: an interrupt offered right after it is taken.
		org 0
		ld sp,0x1F00		; 0000: 10 cycles
		im 1			; 0003: 8
		ei			; 0005: 4
		nop			; 0006: must not have run when the interrupt comes
loop:		jr loop
		ds 0x38-$
		jr $

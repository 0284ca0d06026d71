; Prints R as the program starts: the core's generator gives R its value at
; reset, so two runs of the harness print the same.
		org 0x100
		ld a,r
		ld b,a
		rrca
		rrca
		rrca
		rrca
		call digit
		ld a,b
		call digit
		jp 0
digit:		and 0x0f
		add a,'A'
		ld e,a
		ld c,2
		jp 5

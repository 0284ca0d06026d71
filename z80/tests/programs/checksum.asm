; A CP/M program that exercises many instructions and prints what it
; computed, one "name=hex" line per section. The test computes the same on the
; host and compares the output.
bdos:		equ 5
buf:		equ 0x4000		; 512 pseudo-random bytes
copy:		equ 0x5000		; buf copied, then moved up by 3
sorted:		equ 0x6000		; the first 64 bytes of buf, sorted
acc:		equ 0x7000		; accumulator of the ALU section
bcdsum:		equ 0x7010		; 4 bytes of BCD, low first
bcdctr:		equ 0x7014		; 2 bytes of BCD
mulsum:		equ 0x7020		; 4 bytes, low first
tmp:		equ 0x7030

		org 0x100
		ld sp,(6)
		call fill

		ld hl,buf		; CRC-16 of the buffer
		ld bc,512
		call crc16
		ld de,t_crc
		call print_word_line

		call multiply
		ld de,t_mul
		call print_label
		ld hl,(mulsum+2)
		call print_hex16
		ld hl,(mulsum)
		call print_hex16
		call crlf

		call bcd
		ld de,t_bcd
		call print_bcd_line
		call bcd_subtract
		ld de,t_bcd2
		call print_bcd_line

		call sort
		ld hl,sorted
		ld bc,64
		call crc16
		ld de,t_sort
		call print_word_line

		call block
		push hl
		ld l,e
		ld h,0
		ld de,t_cnt
		call print_word_line
		pop hl
		ld de,t_copy
		call print_word_line

		call alu
		ld de,t_alu
		call print_word_line

		call fibonacci
		push de
		exx
		push de
		exx
		ld de,t_fib
		call print_label
		pop hl
		call print_hex16
		pop hl
		call print_hex16
		call crlf

		call halves
		ld de,t_idx
		call print_word_line

		call stack_swaps
		ld de,t_stk
		call print_word_line

		call bits
		push de
		ld de,t_bits
		call print_word_line
		ld hl,buf
		ld bc,512
		call crc16
		ld de,t_crc2
		call print_word_line
		pop de
		jp 0

; ---- the sections -----------------------------------------------------------

; buf[i] = x = x * 5 + 0x3B, from x = 0x5A.
fill:		ld hl,buf
		ld bc,512
		ld a,0x5a
fill1:		ld d,a
		add a,a
		add a,a
		add a,d
		add a,0x3b
		ld (hl),a
		inc hl
		dec bc
		ld d,a
		ld a,b
		or c
		ld a,d
		jr nz,fill1
		ret

; HL = CRC-16 (polynomial 0x1021, start 0xFFFF) of BC bytes at HL.
crc16:		ld de,0xffff
crc1:		ld a,(hl)
		xor d
		ld d,a
		push bc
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
		pop bc
		inc hl
		dec bc
		ld a,b
		or c
		jr nz,crc1
		ex de,hl
		ret

; mulsum = sum for i = 1 to 300 of (i * (i + 7)) & 0xFFFF.
multiply:	ld ix,mulsum
		xor a
		ld (ix+0),a
		ld (ix+1),a
		ld (ix+2),a
		ld (ix+3),a
		ld bc,1
mul_loop:	push bc
		ld h,b
		ld l,c
		ld de,7
		add hl,de
		ex de,hl
		call mul16
		ld a,(ix+0)
		add a,l
		ld (ix+0),a
		ld a,(ix+1)
		adc a,h
		ld (ix+1),a
		ld a,(ix+2)
		adc a,0
		ld (ix+2),a
		ld a,(ix+3)
		adc a,0
		ld (ix+3),a
		pop bc
		inc bc
		ld hl,301
		or a
		sbc hl,bc
		jr nz,mul_loop
		ret

; HL = (BC * DE) & 0xFFFF, shift and add.
mul16:		ld hl,0
		ld a,16
mul1:		add hl,hl
		sla e
		rl d
		jr nc,mul2
		add hl,bc
mul2:		dec a
		jr nz,mul1
		ret

; bcdsum = 1 + 2 + ... + 999 in BCD.
bcd:		ld hl,bcdsum
		ld b,4
		xor a
bcd_clear:	ld (hl),a
		inc hl
		djnz bcd_clear
		ld hl,0x0001
		ld (bcdctr),hl
bcd_loop:	ld hl,bcdsum
		ld de,bcdctr
		ld a,(de)
		add a,(hl)
		daa
		ld (hl),a
		inc hl
		inc de
		ld a,(de)
		adc a,(hl)
		daa
		ld (hl),a
		inc hl
		ld a,0
		adc a,(hl)
		daa
		ld (hl),a
		inc hl
		ld a,0
		adc a,(hl)
		daa
		ld (hl),a
		ld a,(bcdctr)
		add a,1
		daa
		ld (bcdctr),a
		ld a,(bcdctr+1)
		adc a,0
		daa
		ld (bcdctr+1),a
		cp 0x10
		jr nz,bcd_loop
		ret

; bcdsum -= 123457 in BCD.
bcd_subtract:	ld hl,bcdsum
		ld de,bcd_operand
		ld b,4
		or a
bsub1:		ld a,(de)
		ld c,a
		ld a,(hl)
		sbc a,c
		daa
		ld (hl),a
		inc hl
		inc de
		djnz bsub1
		ret
bcd_operand:	db 0x57, 0x34, 0x12, 0x00

; Bubble sort of the first 64 bytes of buf into sorted, through IY.
sort:		ld hl,buf
		ld de,sorted
		ld bc,64
		ldir
sort_pass:	ld iy,sorted
		ld b,63
		ld c,0
sort_cmp:	ld a,(iy+0)
		cp (iy+1)
		jr c,sort_next
		jr z,sort_next
		ld d,(iy+1)
		ld (iy+1),a
		ld (iy+0),d
		ld c,1
sort_next:	inc iy
		djnz sort_cmp
		ld a,c
		or a
		jr nz,sort_pass
		ret

; copy = buf; copy[3..511] = copy[0..508] (LDDR, overlapping); E = how
; many bytes of copy equal 0x3B (CPIR); HL = CRC of copy.
block:		ld hl,buf
		ld de,copy
		ld bc,512
		ldir
		ld hl,copy+508
		ld de,copy+511
		ld bc,509
		lddr
		ld hl,copy
		ld bc,512
		ld e,0
		ld a,0x3b
count:		cpir
		jr nz,count_done
		jp po,count_last
		inc e
		jr count
count_last:	inc e
count_done:	push de
		ld hl,copy
		ld bc,512
		call crc16
		pop de
		ret

; HL = a fold of A and the documented flags after each of a chain of
; operations, 256 times with B = 0, 255, ..., 1.
alu:		ld hl,0
		ld a,0x37
		ld (acc),a
		ld b,0
alu_loop:	ld a,(acc)
		add a,b
		call fold
		sbc a,0x23
		call fold
		rlca
		call fold
		daa
		call fold
		neg
		call fold
		rr a
		call fold
		inc a
		call fold
		cp b
		call fold
		ld (acc),a
		djnz alu_loop
		ret

; HL = (HL rotated left by one) ^ (A << 8 | F & 0xD7); A and F are kept.
fold:		push af
		push af
		pop de
		ld a,e
		and 0xd7
		ld e,a
		add hl,hl
		jr nc,fold1
		inc l
fold1:		ld a,h
		xor d
		ld h,a
		ld a,l
		xor e
		ld l,a
		pop af
		ret

; DE' DE = the 46th Fibonacci number, 32 bits across the two register sets.
fibonacci:	ld hl,0
		ld de,1
		exx
		ld hl,0
		ld de,0
		exx
		ld b,45
fib1:		add hl,de
		exx
		adc hl,de
		exx
		ex de,hl
		exx
		ex de,hl
		exx
		djnz fib1
		ret

; IX += IY 200 times through the halves; IYL steps by 2 without carry.
halves:		ld ix,0
		ld iy,0x0100
		ld b,200
halves1:	db 0xfd, 0x7d		; ld a,iyl
		db 0xdd, 0x85		; add a,ixl
		db 0xdd, 0x6f		; ld ixl,a
		db 0xfd, 0x7c		; ld a,iyh
		db 0xdd, 0x8c		; adc a,ixh
		db 0xdd, 0x67		; ld ixh,a
		db 0xfd, 0x2c		; inc iyl
		db 0xfd, 0x2c		; inc iyl
		djnz halves1
		push ix
		pop hl
		ret

; HL = 0x1111 + 0x2222 + 0x3333 after swaps through the stack.
stack_swaps:	ld hl,0x1111
		push hl
		ld hl,0x2222
		ex (sp),hl
		ld ix,0x3333
		ex (sp),ix
		pop de
		add hl,de
		push ix
		pop de
		add hl,de
		ret

; HL = the number of set bits in buf, counted by rotating each byte through
; (IX+0); bytes with bit 0 set get bit 7 set, the others bit 1 cleared.
bits:		ld hl,buf
		ld bc,512
		ld de,0
		ld ix,tmp
bits1:		ld a,(hl)
		ld (ix+0),a
		push bc
		ld b,8
bits2:		rlc (ix+0)
		jr nc,bits3
		inc de
bits3:		djnz bits2
		pop bc
		bit 0,(hl)
		jr z,bits4
		set 7,(hl)
		jr bits5
bits4:		res 1,(hl)
bits5:		inc hl
		dec bc
		ld a,b
		or c
		jr nz,bits1
		ex de,hl
		ret

; ---- output ---------------------------------------------------------------

print_word_line: call print_label
		call print_hex16
crlf:		ld de,t_crlf
print_label:	push bc
		push hl
		ld c,9
		call bdos
		pop hl
		pop bc
		ret

print_bcd_line:	call print_label
		ld hl,(bcdsum+2)
		call print_hex16
		ld hl,(bcdsum)
		call print_hex16
		jr crlf

print_hex16:	ld a,h
		call print_hex8
		ld a,l
print_hex8:	push af
		rrca
		rrca
		rrca
		rrca
		call print_digit
		pop af
print_digit:	and 0x0f
		add a,'0'
		cp '9'+1
		jr c,digit1
		add a,7
digit1:		push bc
		push de
		push hl
		ld e,a
		ld c,2
		call bdos
		pop hl
		pop de
		pop bc
		ret

t_crc:		db "crc=$"
t_mul:		db "mul=$"
t_bcd:		db "bcd=$"
t_bcd2:		db "bcd2=$"
t_sort:		db "sort=$"
t_cnt:		db "cnt=$"
t_copy:		db "copy=$"
t_alu:		db "alu=$"
t_fib:		db "fib=$"
t_idx:		db "idx=$"
t_stk:		db "stk=$"
t_bits:		db "bits=$"
t_crc2:		db "crc2=$"
t_crlf:		db 13, 10, "$"

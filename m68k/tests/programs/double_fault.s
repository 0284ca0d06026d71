| An odd supervisor stack pointer: the entry of the illegal instruction
| writes its frame there. Symbols at 0x400: 0 start  1 illegal_at

        .section .vectors, "ax"
        .long   0x00FFFE00
        .long   start
        .rept   254
        .long   handler
        .endr

        .section .symbols, "a"
        .long   start, illegal_at

        .text
        .globl  start
start:  lea     0xFF1001, %sp
illegal_at:
        illegal
        bra.s   start

handler:
        bra.s   handler

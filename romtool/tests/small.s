| A small program for the round-trip tests: linked after the kit's start-up
| code it stays below 64 KB, so objcopy writes S1 records.
        .text
        .globl  main
main:
        move.l  #0x12345678, %d0
        lea     table, %a0
        move.w  (%a0)+, %d1
        rts

        .section .rodata
table:
        .word   0x0102, 0x0304, 0x0506, 0x0708

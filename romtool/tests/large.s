| A program that reaches past 64 KB, so objcopy writes S2 records.
        .text
        .globl  main
main:
        lea     filler_end, %a0
        move.b  -(%a0), %d0
        rts

        .section .rodata
filler:
        .fill   70000, 1, 0x5A
        .ascii  "end of filler"
filler_end:

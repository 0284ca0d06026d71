| Exception entry and RTE round trips from user mode. Every handler logs the
| vector number and the stacked status register at %a5, then returns with
| RTE. Symbols at 0x400: 0 start  1 done  2 log  3 user_stack  4 illegal_at

        .equ    LOG, 0xFF0100
        .equ    USER_STACK, 0xFF8000

        .macro  handler vector
h\vector:
        move.w  #\vector, (%a5)+
        move.w  (%sp), (%a5)+
        rte
        .endm

        .section .vectors, "ax"
        .long   0x00FFFE00
        .long   start
        .long   unexpected, unexpected  | bus error, address error
        .long   h4, unexpected, h6, h7, h8, unexpected, h10, h11
        .rept   20
        .long   unexpected
        .endr
        .long   unexpected, unexpected, unexpected, h35
        .rept   220
        .long   unexpected
        .endr

        .section .symbols, "a"
        .long   start, done, LOG, USER_STACK, illegal_at

        .text
        .globl  start
start:  lea     LOG, %a5
        lea     USER_STACK, %a0
        move.l  %a0, %usp
        move.w  #0x0000, %sr            | user mode, interrupt mask 0
illegal_at:
        illegal
        trap    #3
        moveq   #-1, %d7
        chk.w   #10, %d7                | below 0: traps with N set
        moveq   #11, %d7
        chk.w   #10, %d7                | above the bound: traps with N clear
        moveq   #10, %d7
        chk.w   #10, %d7                | at the bound: no trap
        move.w  #0x2700, %sr            | privileged
        .short  0xA123                  | line 1010
        .short  0xF123                  | line 1111
        move.w  #2, %ccr                | V set
        trapv
        reset                           | privileged
        move.l  %usp, %a1               | privileged
done:   bra.s   done

        handler 4
        handler 6
        handler 7
        handler 8
        handler 10
        handler 11
        handler 35

unexpected:
        move.w  #0xDEAD, (%a5)+
        stop    #0x2700
        bra.s   unexpected

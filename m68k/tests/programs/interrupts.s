| Interrupts: the main loop counts in %d0, the level-6 handler in %d6, the
| handler of vector 15 (the level-4 autovector is 0) in %d5.
| Symbols at 0x400: 0 start  1 main  2 level6  3 uninitialised

        .section .vectors, "ax"
        .long   0x00FFFE00
        .long   start
        .rept   13
        .long   unexpected
        .endr
        .long   uninitialised           | 15
        .rept   12
        .long   unexpected
        .endr
        .long   0                       | 28: level 4, left empty
        .long   unexpected              | 29: level 5
        .long   level6                  | 30: level 6
        .long   unexpected              | 31: level 7
        .rept   224
        .long   unexpected
        .endr

        .section .symbols, "a"
        .long   start, main, level6, uninitialised

        .text
        .globl  start
start:  move.w  #0x2700, %sr
        moveq   #0, %d0
main:   addq.l  #1, %d0
        bra.s   main

level6: addq.l  #1, %d6
        rte

uninitialised:
        addq.l  #1, %d5
        rte

unexpected:
        stop    #0x2700
        bra.s   unexpected

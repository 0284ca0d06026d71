| The loop the debugger tests run: run, pause, step, run-to, break points,
| the history ring and budgets. Symbols at 0x400:
|   0 start  1 loop  2 mark  3 trap_at  4 ram_jump  5 trap_handler

        .section .vectors, "ax"
        .long   0x00FFFE00              | supervisor stack
        .long   start
        .rept   30
        .long   unexpected
        .endr
        .long   trap_handler            | TRAP #0
        .rept   223
        .long   unexpected
        .endr

        .section .symbols, "a"
        .long   start, loop, mark, trap_at, ram_jump, trap_handler

        .text
        .globl  start
start:  moveq   #0, %d0
        moveq   #0, %d1
loop:   addq.l  #1, %d0
mark:   addq.l  #1, %d1
        bra.s   loop

| TRAP #0 and back, for the owed exception cycles.
trap_at:
        trap    #0
        bra.s   trap_at

| Into the code the test copies to 0xFF8000, through a sign-extended
| absolute short address: the pc becomes 0xFFFF8000.
ram_jump:
        jmp     0x8000:w

trap_handler:
        rte

unexpected:
        stop    #0x2700
        bra.s   unexpected

| The program the export tests drive: a counting loop at fixed addresses
| that writes one work-RAM byte and reads another on every turn.
|
|   0x200  move.w #0x2700,%sr
|   0x204  moveq  #0,%d0
|   0x206  addq.l #1,%d0          <- loop
|   0x208  move.b %d0,0xFF0003    (byte write)
|   0x20E  move.b 0xFF0010,%d1    (byte read)
|   0x214  bra.s  loop

        .section .vectors, "ax"
        .long   0x00FFFE00
        .long   _start
        .rept   62
        .long   idle
        .endr

        .section .header, "a"
        .ascii  "SEGA GENESIS    "
        .fill   0x150 - 0x110, 1, 0x20
        .ascii  "EXPORT TEST"
        .fill   0x200 - 0x15B, 1, 0x20

        .text
        .globl  _start
_start:
        move.w  #0x2700, %sr
        moveq   #0, %d0
loop:   addq.l  #1, %d0
        move.b  %d0, 0xFF0003
        move.b  0xFF0010, %d1
        bra.s   loop
idle:   bra.s   idle

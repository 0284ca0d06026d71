| The kit's example program: sets up the video processor, paints the
| backdrop and then counts vertical interrupts in work RAM.

        .equ    VDP_DATA, 0xC00000
        .equ    VDP_CTRL, 0xC00004

        .bss
        .globl  frame_count
frame_count:
        .space  4

        .text
        .globl  main, _vblank
main:
        lea     VDP_CTRL, %a0
        lea     vdp_setup, %a1
        moveq   #(vdp_setup_end - vdp_setup) / 2 - 1, %d0
1:      move.w  (%a1)+, (%a0)           | one register write per word
        dbra    %d0, 1b
        move.l  #0xC0000000, (%a0)      | colour RAM address 0
        move.w  #0x0E40, VDP_DATA       | backdrop: blue-green
        move.w  #0x2000, %sr            | interrupts on
2:      bra.s   2b

_vblank:
        addq.l  #1, frame_count
        rte

        .section .rodata
        .balign 2
vdp_setup:
        .word   0x8004                  | mode 1: no H-interrupt
        .word   0x8164                  | mode 2: display on, V-interrupt on
        .word   0x8700                  | backdrop colour 0
        .word   0x8C81                  | 40 cells
        .word   0x8F02                  | auto-increment 2
vdp_setup_end:

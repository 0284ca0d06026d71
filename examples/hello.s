| The kit's example program: sets up the video processor and shows a small
| scene: a sky of colour bands on plane B, the ground on plane A, a sun and
| a ball as sprites. The ball rolls one pixel a frame, moved from the
| vertical interrupt, which also counts the frames in work RAM.

        .equ    VDP_DATA, 0xC00000
        .equ    VDP_CTRL, 0xC00004
        .equ    PLANE_A, 0xC000
        .equ    PLANE_B, 0xE000
        .equ    SPRITES, 0xA800
        .equ    HSCROLL, 0xAC00
        .equ    WIDTH, 64               | plane width in cells
        .equ    BALL_X, SPRITES + 8 + 6 | the ball is sprite 1

| Sets the data port's target to video RAM at \address.
        .macro  vram_at address
        move.l  #0x40000000 + (((\address) & 0x3FFF) << 16) + ((\address) >> 14), (%a0)
        .endm

| One tile row of eight 4-bit colours.
        .macro  row p0, p1, p2, p3, p4, p5, p6, p7
        .long   (\p0 << 28) + (\p1 << 24) + (\p2 << 20) + (\p3 << 16) + (\p4 << 12) + (\p5 << 8) + (\p6 << 4) + \p7
        .endm

        .macro  solid c
        .rept   8
        row     \c, \c, \c, \c, \c, \c, \c, \c
        .endr
        .endm

        .macro  rgb r, g, b
        .word   ((\b) << 9) + ((\g) << 5) + ((\r) << 1)
        .endm

        .bss
        .globl  frame_count
frame_count:
        .space  4

        .text
        .globl  main, _vblank
main:
        lea     VDP_CTRL, %a0
        lea     VDP_DATA, %a1
        lea     vdp_setup, %a2
        moveq   #(vdp_setup_end - vdp_setup) / 2 - 1, %d0
1:      move.w  (%a2)+, (%a0)           | one register write per word
        dbra    %d0, 1b

        move.l  #0xC0000000, (%a0)      | colour RAM address 0
        lea     palette, %a2
        moveq   #(palette_end - palette) / 2 - 1, %d0
        bsr     copy
        vram_at 0
        lea     tiles, %a2
        move.w  #(tiles_end - tiles) / 2 - 1, %d0
        bsr     copy
        vram_at SPRITES
        lea     sprites, %a2
        moveq   #(sprites_end - sprites) / 2 - 1, %d0
        bsr     copy

        | Plane B: each of the 28 rows one band of the sky.
        vram_at PLANE_B
        lea     sky_rows, %a2
        moveq   #28 - 1, %d1
2:      move.w  (%a2)+, %d2
        moveq   #WIDTH - 1, %d0
3:      move.w  %d2, (%a1)
        dbra    %d0, 3b
        dbra    %d1, 2b

        | Plane A: grass on row 23, then earth.
        vram_at PLANE_A + 23 * WIDTH * 2
        moveq   #WIDTH - 1, %d0
4:      move.w  #0x2009, (%a1)
        dbra    %d0, 4b
        move.w  #4 * WIDTH - 1, %d0
5:      move.w  #0x200A, (%a1)
        dbra    %d0, 5b

        move.w  #0x2000, %sr            | interrupts on
6:      bra.s   6b

copy:   move.w  (%a2)+, (%a1)
        dbra    %d0, copy
        rts

| Counts the frame and rolls the ball: x = 128 + the frame count's low byte.
_vblank:
        move.l  %d0, -(%sp)
        addq.l  #1, frame_count
        moveq   #0, %d0
        move.b  frame_count + 3, %d0
        add.w   #128, %d0
        move.l  #0x40000000 + ((BALL_X & 0x3FFF) << 16) + (BALL_X >> 14), VDP_CTRL
        move.w  %d0, VDP_DATA
        move.l  (%sp)+, %d0
        rte

        .section .rodata
        .balign 2
vdp_setup:
        .word   0x8004                  | mode 1: no H-interrupt
        .word   0x8164                  | mode 2: display on, V-interrupt on
        .word   0x8200 + (PLANE_A >> 10)
        .word   0x8400 + (PLANE_B >> 13)
        .word   0x8500 + (SPRITES >> 9)
        .word   0x8700                  | backdrop colour 0
        .word   0x8C81                  | 40 cells
        .word   0x8D00 + (HSCROLL >> 10)
        .word   0x8F02                  | auto-increment 2
        .word   0x9001                  | planes of 64 x 32 cells
vdp_setup_end:

palette:
        | line 0: the backdrop (blue-green), then the sky, dark blue to pale
        rgb 0,2,7; rgb 0,0,2; rgb 0,0,3; rgb 0,1,4; rgb 1,2,5; rgb 2,3,6; rgb 3,5,7; rgb 5,6,7
        rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0
        | line 1: the ground
        rgb 0,0,0; rgb 0,6,1; rgb 0,4,0; rgb 4,2,1; rgb 3,1,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0
        rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0
        | line 2: the sun and the ball
        rgb 0,0,0; rgb 7,7,2; rgb 7,6,0; rgb 7,1,1; rgb 7,7,7; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0
        rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0
palette_end:

tiles:
        solid   0                       | 0: empty
        solid   1                       | 1-7: the sky's bands
        solid   2
        solid   3
        solid   4
        solid   5
        solid   6
        solid   7
        solid   0                       | 8: unused
        row     1, 1, 2, 1, 1, 1, 2, 1  | 9: grass
        row     1, 2, 2, 1, 2, 1, 2, 2
        row     2, 2, 2, 2, 2, 2, 2, 2
        row     4, 2, 2, 3, 2, 2, 2, 4
        row     3, 4, 3, 3, 4, 3, 4, 3
        row     3, 3, 3, 4, 3, 3, 3, 3
        row     4, 3, 3, 3, 3, 4, 3, 3
        row     3, 3, 4, 3, 3, 3, 3, 4
        row     3, 3, 3, 3, 4, 3, 3, 3  | 10: earth
        row     3, 4, 3, 3, 3, 3, 3, 3
        row     3, 3, 3, 3, 3, 3, 4, 3
        row     3, 3, 3, 4, 3, 3, 3, 3
        row     4, 3, 3, 3, 3, 3, 3, 3
        row     3, 3, 3, 3, 3, 4, 3, 3
        row     3, 3, 4, 3, 3, 3, 3, 3
        row     3, 3, 3, 3, 3, 3, 3, 4
        | 11-14: the sun, 2 x 2 cells (columns first)
        row     0, 0, 0, 0, 0, 2, 2, 2
        row     0, 0, 0, 2, 2, 1, 1, 1
        row     0, 0, 2, 1, 1, 1, 1, 1
        row     0, 2, 1, 1, 1, 1, 1, 1
        row     0, 2, 1, 1, 1, 1, 1, 1
        row     2, 1, 1, 1, 1, 1, 1, 1
        row     2, 1, 1, 1, 1, 1, 1, 1
        row     2, 1, 1, 1, 1, 1, 1, 1
        row     2, 1, 1, 1, 1, 1, 1, 1
        row     2, 1, 1, 1, 1, 1, 1, 1
        row     2, 1, 1, 1, 1, 1, 1, 1
        row     0, 2, 1, 1, 1, 1, 1, 1
        row     0, 2, 1, 1, 1, 1, 1, 1
        row     0, 0, 2, 1, 1, 1, 1, 1
        row     0, 0, 0, 2, 2, 1, 1, 1
        row     0, 0, 0, 0, 0, 2, 2, 2
        row     2, 2, 2, 0, 0, 0, 0, 0
        row     1, 1, 1, 2, 2, 0, 0, 0
        row     1, 1, 1, 1, 1, 2, 0, 0
        row     1, 1, 1, 1, 1, 1, 2, 0
        row     1, 1, 1, 1, 1, 1, 2, 0
        row     1, 1, 1, 1, 1, 1, 1, 2
        row     1, 1, 1, 1, 1, 1, 1, 2
        row     1, 1, 1, 1, 1, 1, 1, 2
        row     1, 1, 1, 1, 1, 1, 1, 2
        row     1, 1, 1, 1, 1, 1, 1, 2
        row     1, 1, 1, 1, 1, 1, 1, 2
        row     1, 1, 1, 1, 1, 1, 2, 0
        row     1, 1, 1, 1, 1, 1, 2, 0
        row     1, 1, 1, 1, 1, 2, 0, 0
        row     1, 1, 1, 2, 2, 0, 0, 0
        row     2, 2, 2, 0, 0, 0, 0, 0
        row     0, 0, 3, 3, 3, 3, 0, 0  | 15: the ball
        row     0, 3, 4, 4, 3, 3, 3, 0
        row     3, 4, 4, 3, 3, 3, 3, 3
        row     3, 4, 3, 3, 3, 3, 3, 3
        row     3, 3, 3, 3, 3, 3, 3, 3
        row     3, 3, 3, 3, 3, 3, 3, 3
        row     0, 3, 3, 3, 3, 3, 3, 0
        row     0, 0, 3, 3, 3, 3, 0, 0
tiles_end:

| The sky's tile for each row of plane B: darkest at the top.
sky_rows:
        .word   1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4
        .word   5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7

| Sprite entries: y + 128, size, link, name, x + 128.
sprites:
        .word   128 + 24, 0x0501, 0x400B, 128 + 256   | 0: the sun, 2 x 2 cells
        .word   128 + 176, 0x0000, 0xC00F, 128        | 1: the ball, in front of the ground
sprites_end:

| A 32-cell picture: black sides, plane B of boxes scrolled per cell row and
| moved down 12 lines, plane A with a diagonal of F in alternating priority
| and a row of balls, the window on the right from cell 24 and at the bottom
| from row 25, and sprites reaching into the black sides and over the
| window.

        .include "render_programs/picture.inc"

        .equ    PLANE_A, 0xC000
        .equ    PLANE_B, 0xE000
        .equ    WINDOW, 0xB000
        .equ    SPRITES, 0xA800
        .equ    HSCROLL, 0xAC00
        .equ    WIDTH, 32

        .text
        vectors
        header

start:  lea     VDP_CTRL, %a5
        lea     VDP_DATA, %a4
        lea     registers, %a0
        move.w  #(registers_end - registers) / 2 - 1, %d0
1:      move.w  (%a0)+, (%a5)
        dbra    %d0, 1b

        cram_at 0
        copy    palettes, palettes_end
        vsram_at 0
        move.w  #0, (%a4)
        move.w  #-12, (%a4)             | plane B down by 12 lines
        vram_at 0
        copy    tiles, tiles_end
        vram_at HSCROLL
        copy    hscroll, hscroll_end
        vram_at SPRITES
        copy    sprites, sprites_end
        vram_at PLANE_A
        copy    plane_a, plane_a_end
        vram_at PLANE_B
        copy    plane_b, plane_b_end
        vram_at WINDOW
        copy    window, window_end
        bra     idle

        copy_words_routine
        idle_loop

        .section .rodata
        .balign 2
registers:
        .word   0x8004
        .word   0x8144                  | display on
        .word   0x8200 + (PLANE_A >> 10)
        .word   0x8300 + (WINDOW >> 10)
        .word   0x8400 + (PLANE_B >> 13)
        .word   0x8500 + (SPRITES >> 9)
        .word   0x8700 + 0x3F           | backdrop: the last entry
        .word   0x8B02                  | scroll per cell row
        .word   0x8C00                  | 32 cells
        .word   0x8D00 + (HSCROLL >> 10)
        .word   0x8F02
        .word   0x9000                  | 32 x 32 cells
        .word   0x9100 + 0x80 + 12      | window right of cell 24
        .word   0x9200 + 0x80 + 25      | and below row 25
registers_end:

palettes:
        | line 0: plane B, first kind of box
        rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 1,3,1; rgb 0,2,0; rgb 0,0,0
        rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0
        | line 1: plane B, second kind of box
        rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 3,1,1; rgb 2,0,0; rgb 0,0,0
        rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0
        | line 2: plane A and sprites
        rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 7,7,0; rgb 7,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0
        rgb 0,0,0; rgb 0,4,7; rgb 7,7,7; rgb 7,0,7; rgb 0,7,7; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0
        | line 3: window; entry 63 the backdrop
        rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 7,7,7; rgb 7,0,0; rgb 0,0,0; rgb 0,0,0; rgb 1,1,4
        rgb 2,2,6; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 3,3,3
palettes_end:

tiles:
        solid_tile 0                    | 0: empty
        solid_tile 0                    | 1: empty
        f_tile 3, 4                     | 2
        box_tile 5, 6                   | 3
        stripe_tile 7, 8                | 4
        ball_tile 9, 10                 | 5
        f_tile 11, 4                    | 6-8: a 1 x 3 sprite
        f_tile 12, 4
        f_tile 3, 4
        ball_tile 11, 10                | 9-12: a 2 x 2 sprite
        ball_tile 12, 10
        ball_tile 9, 10
        ball_tile 3, 10
tiles_end:

| Plane A: F on the diagonal, every other one of high priority, and a row of
| balls on row 12.
plane_a:
        .set    r, 0
        .rept   32
        .set    c, 0
        .rept   WIDTH
        .word   (-(c == r)) * (0x4002 + ((r & 1) << 15)) + (-((r == 12) & (c <> 12))) * 0x4005
        .set    c, c + 1
        .endr
        .set    r, r + 1
        .endr
plane_a_end:

| Plane B: boxes in pairs of columns, the palette line alternating by pair
| and by row, so that each row's scroll shows.
plane_b:
        .set    r, 0
        .rept   32
        .set    c, 0
        .rept   WIDTH
        .word   0x0003 + ((((c >> 1) + r) & 1) << 13)
        .set    c, c + 1
        .endr
        .set    r, r + 1
        .endr
plane_b_end:

| The window, 32 cells a row in this mode: stripes, with a high-priority F
| every third cell.
window:
        .set    c, 0
        .rept   32 * 32
        .word   0x6004 + (-((c % 3) == 0)) * (0xE002 - 0x6004)
        .set    c, c + 1
        .endr
window_end:

| Per cell row (the entry of each row's first line counts): plane A moves
| left 2 pixels a row, plane B right 3.
hscroll:
        .set    l, 0
        .rept   224
        .word   -(l >> 3) * 2
        .word   (l >> 3) * 3
        .set    l, l + 1
        .endr
hscroll_end:

| x is the picture's x; the 32-cell picture starts 32 pixels in.
sprites:
        sprite  40, 0x04, 1, 0x4009, 20 - 32            | 0: 2 x 1, into the left side
        sprite  60, 0x05, 2, 0x4009, 280 - 32           | 1: 2 x 2, into the right side
        sprite  120, 0x02, 3, 0x4006, 220 - 32          | 2: 1 x 3, under the window's high F
        sprite  120, 0x02, 4, 0xD806, 100 - 32          | 3: 1 x 3, both flips, high
        sprite  200, 0x05, 0, 0xC009, 140 - 32          | 4: 2 x 2, high, over the bottom window
sprites_end:

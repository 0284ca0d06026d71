| A 40-cell picture of every layer: plane B as a checker scrolled per line
| into a wave, plane A with the letter F in all four flips and a row of
| boxes of alternating priority, a band of plane A scrolled per line, the
| window over the top two rows, and sprites in all flips, behind and in
| front of high-priority cells and off the left edge. At line 160 the
| horizontal interrupt changes one colour of plane B, which the line
| renderer shows from there down.

        .include "render_programs/picture.inc"

        .equ    PLANE_A, 0xC000
        .equ    PLANE_B, 0xE000
        .equ    WINDOW, 0xB000
        .equ    SPRITES, 0xA800
        .equ    HSCROLL, 0xAC00
        .equ    WIDTH, 64               | plane width in cells
        .equ    WINDOW_WIDTH, 64
        .equ    CHANGED_COLOUR, 0x0E0E  | entry 2 from line 160 on

        .text
        vectors hint=hint, vint=vint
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
        move.w  #4, (%a4)               | plane A up by 4 lines
        move.w  #0, (%a4)
        vram_at 0
        copy    tiles, tiles_end
        vram_at HSCROLL
        copy    hscroll, hscroll_end
        vram_at SPRITES
        copy    sprites, sprites_end

        vram_at PLANE_B                 | the checker everywhere
        move.w  #WIDTH * 32 - 1, %d0
1:      move.w  #0x0001, (%a4)
        dbra    %d0, 1b
        vram_at PLANE_A + (8 * WIDTH + 2) * 2
        copy    flips_row, flips_row_end
        vram_at PLANE_A + (10 * WIDTH + 4) * 2
        copy    boxes_row, boxes_row_end
        vram_at PLANE_A + (22 * WIDTH + 0) * 2
        copy    band_row, band_row_end
        vram_at PLANE_A + (23 * WIDTH + 0) * 2
        copy    band_row, band_row_end
        vram_at WINDOW
        copy    window_rows, window_rows_end

        move.w  #0x2000, %sr            | interrupts on
2:      bra.s   2b

hint:   move.l  #0xC0040000, VDP_CTRL
        move.w  #CHANGED_COLOUR, VDP_DATA
        rte

vint:   move.l  #0xC0040000, VDP_CTRL
        move.w  #0x0A22, VDP_DATA
        rte

        copy_words_routine
        idle_loop

        .section .rodata
        .balign 2
registers:
        .word   0x8014                  | H-interrupt on
        .word   0x8164                  | display on, V-interrupt on
        .word   0x8200 + (PLANE_A >> 10)
        .word   0x8300 + (WINDOW >> 10)
        .word   0x8400 + (PLANE_B >> 13)
        .word   0x8500 + (SPRITES >> 9)
        .word   0x8700                  | backdrop: entry 0
        .word   0x8A00 + 159            | H-interrupt every 160 lines
        .word   0x8B03                  | scroll per line
        .word   0x8C81                  | 40 cells
        .word   0x8D00 + (HSCROLL >> 10)
        .word   0x8F02
        .word   0x9001                  | 64 x 32 cells
        .word   0x9100
        .word   0x9202                  | window over rows 0 and 1
registers_end:

palettes:
        | line 0: plane B
        rgb 0,0,0; rgb 0,0,3; rgb 1,1,5; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0
        rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0
        | line 1: plane A
        rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 7,7,0; rgb 7,0,0; rgb 0,5,0; rgb 7,7,7; rgb 0,0,0
        rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0
        | line 2: sprites
        rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 7,0,0; rgb 0,0,0; rgb 7,7,7; rgb 0,0,0
        rgb 0,0,0; rgb 7,4,0; rgb 7,7,7; rgb 7,0,7; rgb 0,7,7; rgb 3,7,3; rgb 7,4,5; rgb 4,4,4
        | line 3: window
        rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 7,7,0; rgb 7,0,0; rgb 0,0,0; rgb 0,0,0; rgb 2,2,2
        rgb 4,4,4; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0; rgb 0,0,0
palettes_end:

tiles:
        solid_tile 0                    | 0: empty
        checker_tile 1, 2               | 1
        f_tile 3, 4                     | 2
        box_tile 5, 6                   | 3
        stripe_tile 7, 8                | 4
        ball_tile 9, 10                 | 5
        f_tile 11, 4                    | 6-9: the four cells of a 2 x 2 sprite
        f_tile 12, 4
        f_tile 13, 4
        f_tile 14, 4
        ball_tile 15, 10                | 10-12: a 3 x 1 sprite
        f_tile 12, 10
        box_tile 11, 6
tiles_end:

| Plane A's row 8: F in the four flips, palette line 1.
flips_row:
        .set    c, 0
        .rept   36
        .word   0x2002 + ((c & 3) << 11)
        .set    c, c + 1
        .endr
flips_row_end:

| Row 10: boxes, every second one of high priority.
boxes_row:
        .set    c, 0
        .rept   32
        .word   0x2003 + ((c & 1) << 15)
        .set    c, c + 1
        .endr
boxes_row_end:

| Rows 22 and 23: a band of F, scrolled per line below.
band_row:
        .rept   WIDTH
        .word   0x2002
        .endr
band_row_end:

| The window's two rows: stripes on palette line 3 with high-priority F
| every fourth cell.
window_rows:
        .rept   2
        .set    c, 0
        .rept   WINDOW_WIDTH
        .word   0x6004 + (-((c & 3) == 0)) * (0xE002 - 0x6004)
        .set    c, c + 1
        .endr
        .endr
window_rows_end:

| Per line: plane A 0, except a slant over its band (lines 172-187 after
| the vertical scroll of 4); plane B a zigzag of 0-15 pixels.
hscroll:
        .set    l, 0
        .rept   224
        .word   (-((l >= 172) & (l < 188))) * (l - 172) * 2
        .word   ((l >> 1) & 15) ^ (((l >> 5) & 1) * 15)
        .set    l, l + 1
        .endr
hscroll_end:

sprites:
        sprite  96, 0x05, 1, 0x4006, 96         | 0: 2 x 2, no flip
        sprite  96, 0x05, 2, 0x4806, 136        | 1: horizontal flip
        sprite  96, 0x05, 3, 0x5006, 176        | 2: vertical flip
        sprite  96, 0x05, 4, 0x5806, 216        | 3: both
        sprite  76, 0x00, 5, 0x4005, 36         | 4: low, half under a high box
        sprite  76, 0x00, 6, 0xC005, 68         | 5: high, over both boxes
        sprite  140, 0x08, 7, 0x400A, -12       | 6: 3 x 1, off the left edge
        sprite  104, 0x00, 8, 0x4005, 104       | 7: under sprite 0 (later in the list)
        sprite  4, 0x00, 0, 0xC005, 150         | 8: high, over the window
sprites_end:

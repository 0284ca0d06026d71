| Odd word accesses raise the address error and still complete: a read at
| an odd address gives the two bytes there, a write stores them there, and
| each raise builds a frame whose pc is the next instruction.

        .include "programs/common.inc"

        .text
        vectors address_error=on_address_error
        header

start:  lea     RESULTS, %a0
        lea     RESULTS+0x20, %a1               | the handler's records
        move.l  #0x11223344, 0xFF0100
        move.w  0xFF0101, %d0                   | odd read
after_read:
        move.w  %d0, (%a0)+                     | 0x00: 0x2233
        move.w  #0xABCD, 0xFF0111               | odd write
after_write:
        move.b  0xFF0110, (%a0)+                | 0x02: 0xFF (untouched)
        move.b  0xFF0111, (%a0)+                | 0x03: 0xAB
        move.b  0xFF0112, (%a0)+                | 0x04: 0xCD
        move.b  #0, (%a0)+
        move.l  #after_read, (%a0)+             | 0x06
        move.l  #after_write, (%a0)+            | 0x0A
        move.w  #0x600D, (%a0)+                 | 0x0E: done
        bra     idle

| Records the frame: status register, then pc.
on_address_error:
        move.w  (%sp), (%a1)+
        move.l  2(%sp), (%a1)+
        rte

        idle_loop

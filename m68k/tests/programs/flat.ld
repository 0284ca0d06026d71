/* Test programs for the flat test bus: the vectors at 0, the symbol table
   the tests read at 0x400, code after it; variables at 0xFF0000. */
OUTPUT_FORMAT("elf32-m68k")
OUTPUT_ARCH(m68k)
ENTRY(start)
SECTIONS
{
  .text 0x000000 : {
    KEEP(*(.vectors))
    . = 0x400;
    KEEP(*(.symbols))
    *(.text .text.*)
    *(.rodata .rodata.*)
    . = ALIGN(2);
  }
  .bss 0xFF0000 (NOLOAD) : { *(.bss .bss.*) *(COMMON) }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.data .data.*) }
}

/* The workload programs on the flat test bus: vectors at 0, the symbol
   table at 0x400, code, constants and initialised data after it (the whole
   bus is RAM); zero-initialised data at 0x100000 (the test bus starts
   cleared), the stack below 0x200000. */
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
    *(.data .data.*)
    . = ALIGN(2);
  }
  .bss 0x100000 (NOLOAD) : { *(.bss .bss.*) *(COMMON) }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}

/* A cartridge program: code and constant data in ROM from address 0 (the
   vectors come first), variables in work RAM at 0xFF0000. Initialised data
   stays in ROM, so programs built with it keep their variables in .bss or
   set them up themselves. */
OUTPUT_FORMAT("elf32-m68k")
OUTPUT_ARCH(m68k)
ENTRY(_start)
MEMORY
{
  rom (rx)  : ORIGIN = 0x000000, LENGTH = 0x400000
  ram (rwx) : ORIGIN = 0xFF0000, LENGTH = 0x010000
}
SECTIONS
{
  .text 0x000000 : {
    KEEP(*(.vectors))
    KEEP(*(.header))
    *(.text .text.*)
    *(code)                 /* music data exported by Cadenzo */
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(2);
  } > rom
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    . = ALIGN(2);
    __bss_end = .;
  } > ram
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}

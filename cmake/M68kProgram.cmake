# Builds 68000 programs at build time with the GNU m68k toolchain.
#
#   add_m68k_program(<name>
#       SOURCES <file.s|file.S|file.c>...
#       [LINKER_SCRIPT <file.ld>]        default: cmake/m68k_rom.ld
#       [LIBGCC]                         link libgcc (C programs that multiply or divide)
#       [SREC_FLAGS <flag>...])          extra objcopy flags for the S-record output
#
# Produces, in the current binary directory, <name>.elf, <name>.bin (the raw
# image from address 0) and <name>.srec (S-records), and a target <name> that
# builds them. The target's properties M68K_BIN, M68K_SREC and M68K_ELF hold
# the three paths, for tests that need them.

find_program(M68K_AS m68k-linux-gnu-as)
find_program(M68K_GCC m68k-linux-gnu-gcc)
find_program(M68K_LD m68k-linux-gnu-ld)
find_program(M68K_OBJCOPY m68k-linux-gnu-objcopy)
find_program(M68K_OBJDUMP m68k-linux-gnu-objdump)
find_program(M68K_NM m68k-linux-gnu-nm)
foreach(tool M68K_AS M68K_GCC M68K_LD M68K_OBJCOPY M68K_OBJDUMP M68K_NM)
  if(NOT ${tool})
    message(FATAL_ERROR "The GNU m68k toolchain is missing (${tool} not found). "
                        "Run scripts/setup.sh, which installs binutils-m68k-linux-gnu and gcc-m68k-linux-gnu.")
  endif()
endforeach()

execute_process(COMMAND ${M68K_GCC} -m68000 -print-libgcc-file-name
                OUTPUT_VARIABLE M68K_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE)

set(M68K_DEFAULT_LDSCRIPT ${CMAKE_CURRENT_LIST_DIR}/m68k_rom.ld)
set(M68K_CFLAGS -m68000 -O2 -ffreestanding -nostdlib -fno-builtin -Wall)

function(add_m68k_program name)
  cmake_parse_arguments(P "LIBGCC" "LINKER_SCRIPT" "SOURCES;SREC_FLAGS" ${ARGN})
  if(NOT P_SOURCES)
    message(FATAL_ERROR "add_m68k_program(${name}): no SOURCES")
  endif()
  if(NOT P_LINKER_SCRIPT)
    set(P_LINKER_SCRIPT ${M68K_DEFAULT_LDSCRIPT})
  endif()
  get_filename_component(P_LINKER_SCRIPT ${P_LINKER_SCRIPT} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(objects)
  foreach(src ${P_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE)
    get_filename_component(base ${src} NAME)
    get_filename_component(ext ${src} LAST_EXT)
    set(obj ${out}.${base}.o)
    if(ext STREQUAL ".s")
      add_custom_command(OUTPUT ${obj}
        COMMAND ${M68K_AS} -m68000 -I ${CMAKE_CURRENT_SOURCE_DIR} -o ${obj} ${abs}
        DEPENDS ${abs} VERBATIM)
    elseif(ext STREQUAL ".S" OR ext STREQUAL ".c")
      add_custom_command(OUTPUT ${obj}
        COMMAND ${M68K_GCC} ${M68K_CFLAGS} -I ${CMAKE_CURRENT_SOURCE_DIR} -c -o ${obj} ${abs}
        DEPENDS ${abs} VERBATIM)
    else()
      message(FATAL_ERROR "add_m68k_program(${name}): unknown source kind ${src}")
    endif()
    list(APPEND objects ${obj})
  endforeach()
  set(libs)
  if(P_LIBGCC)
    set(libs ${M68K_LIBGCC})
  endif()
  add_custom_command(OUTPUT ${out}.elf
    COMMAND ${M68K_LD} -T ${P_LINKER_SCRIPT} -o ${out}.elf ${objects} ${libs}
    DEPENDS ${objects} ${P_LINKER_SCRIPT} VERBATIM)
  add_custom_command(OUTPUT ${out}.bin
    COMMAND ${M68K_OBJCOPY} -O binary ${out}.elf ${out}.bin
    DEPENDS ${out}.elf VERBATIM)
  add_custom_command(OUTPUT ${out}.srec
    COMMAND ${M68K_OBJCOPY} -O srec ${P_SREC_FLAGS} ${out}.elf ${out}.srec
    DEPENDS ${out}.elf VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${out}.bin ${out}.srec)
  set_target_properties(${name} PROPERTIES
    M68K_BIN ${out}.bin M68K_SREC ${out}.srec M68K_ELF ${out}.elf)
endfunction()

# A 68000 program that carries a Z80 program:
#
#   add_m68k_program_with_z80(<name> TEMPLATE <file.s.in> Z80_SOURCE <file.asm>)
#
# The Z80 program is assembled first (target <name>_z80); the template's
# @Z80_PROGRAM_BIN@ names its binary, for an .incbin. The 68000 program is
# rebuilt whenever either source changes.
function(add_m68k_program_with_z80 name)
  cmake_parse_arguments(P "" "TEMPLATE;Z80_SOURCE" "" ${ARGN})
  add_z80_program(${name}_z80 SOURCE ${P_Z80_SOURCE})
  set(Z80_PROGRAM_BIN ${CMAKE_CURRENT_BINARY_DIR}/${name}_z80.bin)
  set(template ${CMAKE_CURRENT_BINARY_DIR}/${name}.s.template)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.s)
  configure_file(${P_TEMPLATE} ${template} @ONLY)
  add_custom_command(OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -E copy ${template} ${source}
    DEPENDS ${template} ${Z80_PROGRAM_BIN} ${name}_z80 VERBATIM)
  add_m68k_program(${name} SOURCES ${source})
endfunction()

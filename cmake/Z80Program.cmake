# Builds Z80 programs at build time with z80asm.
#
#   add_z80_program(<name> SOURCE <file.asm>)
#
# Produces <name>.bin in the current binary directory and a target <name>;
# the target's property Z80_BIN holds the path.

find_program(Z80ASM z80asm)
if(NOT Z80ASM)
  message(FATAL_ERROR "z80asm not found. Run scripts/setup.sh, which installs it.")
endif()

function(add_z80_program name)
  cmake_parse_arguments(P "" "SOURCE" "" ${ARGN})
  get_filename_component(abs ${P_SOURCE} ABSOLUTE)
  get_filename_component(dir ${abs} DIRECTORY)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}.bin)
  add_custom_command(OUTPUT ${out}
    COMMAND ${Z80ASM} -I ${dir} -o ${out} ${abs}
    DEPENDS ${abs} VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${out})
  set_target_properties(${name} PROPERTIES Z80_BIN ${out})
endfunction()

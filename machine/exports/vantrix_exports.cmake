# Makes the library's export list from its public header, so that vantrix.h
# stays the one declaration of every export. Run by the build as
#   cmake -DHEADER=vantrix.h -DMAP=vantrix.map -DSOURCE=vantrix_exports.cpp -P vantrix_exports.cmake
# Every function declared on a line of its own (return type, name, the
# parameters and ";") is an export. It writes:
#  - MAP, the linker's version script: these names leave the library, no other;
#  - SOURCE, compiled into the library: it takes the address of every export,
#    so that a declaration without a definition fails the link (and the
#    disassembler's export is pulled in from its static library), and it
#    checks the values the header leaves to the core's own definitions
#    (its VANTRIX_CORE_BUILD block) against those definitions, so that the
#    build fails where the two differ.
cmake_minimum_required(VERSION 3.25)

foreach(var HEADER MAP SOURCE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "vantrix_exports.cmake: ${var} is not given")
  endif()
endforeach()

file(STRINGS ${HEADER} lines)

set(exports "")
foreach(line IN LISTS lines)
  # A declaration spread over lines would silently stay inside the library.
  if(line MATCHES "^[A-Za-z_][^(]*\\(" AND NOT line MATCHES "\\);$")
    message(FATAL_ERROR "${HEADER}: declare each function on one line: ${line}")
  endif()
  if(line MATCHES "^typedef "
     OR NOT line MATCHES "^[A-Za-z_][A-Za-z0-9_ ]*[ *]([A-Za-z_][A-Za-z0-9_]*)\\(.*\\);$")
    continue()
  endif()
  set(name ${CMAKE_MATCH_1})
  if(name IN_LIST exports)
    message(FATAL_ERROR "${HEADER}: ${name} is declared twice")
  endif()
  list(APPEND exports ${name})
endforeach()
if(NOT exports)
  message(FATAL_ERROR "${HEADER} declares no function")
endif()

# The values of the header's block for hosts, which the core defines itself.
file(READ ${HEADER} text)
string(FIND "${text}" "#ifndef VANTRIX_CORE_BUILD" block_start)
if(block_start LESS 0)
  message(FATAL_ERROR "${HEADER} has no VANTRIX_CORE_BUILD block")
endif()
string(SUBSTRING "${text}" ${block_start} -1 block)
string(FIND "${block}" "#endif" block_end)
string(SUBSTRING "${block}" 0 ${block_end} block)
string(REGEX MATCHALL "[A-Z][A-Z0-9_]*[ \t]*=[ \t]*(0x[0-9A-Fa-f]+|[0-9]+)" values "${block}")
if(NOT values)
  message(FATAL_ERROR "${HEADER}: its VANTRIX_CORE_BUILD block gives no value")
endif()

set(map "/* Made by the build from vantrix.h: only the exports leave the library,\n")
string(APPEND map "   the machine and the processor cores inside stay its own. */\n{\n  global:\n")
foreach(name IN LISTS exports)
  string(APPEND map "    ${name};\n")
endforeach()
string(APPEND map "  local:\n    *;\n};\n")

set(source "// Made by the build from vantrix.h.\n")
string(APPEND source "#include \"core.h\"\n#include \"dasm.h\"  // the disassembler declares its export itself\n\n")
string(APPEND source "// Every export, so that the link fails for one that is declared but not defined.\n")
string(APPEND source "using vantrix_export_fn = void (*)();\n")
string(APPEND source "[[gnu::visibility(\"hidden\")]] extern const vantrix_export_fn vantrix_exports[];\n")
string(APPEND source "const vantrix_export_fn vantrix_exports[] = {\n")
foreach(name IN LISTS exports)
  string(APPEND source "    reinterpret_cast<vantrix_export_fn>(&::${name}),\n")
endforeach()
string(APPEND source "};\n\n// The values vantrix.h gives hosts are the core's own.\n")
foreach(value IN LISTS values)
  string(REGEX MATCH "^([A-Z][A-Z0-9_]*)[ \t]*=[ \t]*(.*)$" _ "${value}")
  string(APPEND source "static_assert(${CMAKE_MATCH_1} == ${CMAKE_MATCH_2}, "
         "\"vantrix.h gives ${CMAKE_MATCH_1} the value ${CMAKE_MATCH_2}, the core another\");\n")
endforeach()

# Written only when changed, so that an edit of the header's comments
# rebuilds nothing.
file(CONFIGURE OUTPUT ${MAP} CONTENT "${map}" @ONLY)
file(CONFIGURE OUTPUT ${SOURCE} CONTENT "${source}" @ONLY)

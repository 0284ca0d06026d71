# The 68000 disassembler: its library, the m68k_dasm program and its tests.
# It reads code only through its own read hook and needs nothing else of the core.
add_library(m68k_dasm STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dasm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dasm_operands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dasm_forms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dasm_texts.cpp)
target_include_directories(m68k_dasm PUBLIC ${CMAKE_CURRENT_LIST_DIR})

add_executable(m68k_dasm_tool ${CMAKE_CURRENT_LIST_DIR}/dasm_main.cpp)
set_target_properties(m68k_dasm_tool PROPERTIES OUTPUT_NAME m68k_dasm)
target_link_libraries(m68k_dasm_tool PRIVATE m68k_dasm fileio)

# M68K_OBJDUMP comes from cmake/M68kProgram.cmake, which stops the configure
# when the GNU m68k tools are missing: the comparison with objdump always runs.
add_executable(m68k_dasm_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/dasm_memory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/dasm_spawn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/dasm_texts_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/dasm_engine_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/dasm_all_opcodes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/dasm_objdump_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/dasm_main_test.cpp)
target_link_libraries(m68k_dasm_tests PRIVATE m68k_dasm fileio_test_support GTest::gtest_main)
target_compile_definitions(m68k_dasm_tests PRIVATE
  DASM_OBJDUMP="${M68K_OBJDUMP}"
  DASM_PROGRAM="$<TARGET_FILE:m68k_dasm_tool>")
add_dependencies(m68k_dasm_tests m68k_dasm_tool)
# A FIFO that hangs the program must fail its test, not stall the run.
gtest_discover_tests(m68k_dasm_tests PROPERTIES TIMEOUT 300)

# The table build under concurrent first use; also run under ThreadSanitizer.
add_executable(m68k_dasm_thread_tests ${CMAKE_CURRENT_LIST_DIR}/tests/dasm_thread_test.cpp)
target_link_libraries(m68k_dasm_thread_tests PRIVATE m68k_dasm GTest::gtest_main)
gtest_discover_tests(m68k_dasm_thread_tests PROPERTIES LABELS threads)

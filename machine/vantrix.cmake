# Vantrix, the emulation core as a shared library: the machine and both
# processor cores, the host layer on SDL2 (window, video, sound, input and
# the configuration file) and the exported debugger functions. Only the
# exports that exports/vantrix.h declares leave the library; the front end
# builds against that header and loads libvantrix.so by name.
find_package(SDL2 REQUIRED)
find_package(Threads REQUIRED)

# The host layer without the library's entry, so that tests can link it.
add_library(vantrix_host STATIC
  host/message_box.cpp
  host/md_window.cpp
  host/video_output.cpp
  host/sound_output.cpp
  host/key_tables.cpp
  host/input.cpp
  host/vantrix_ini.cpp
  host/frame_lock.cpp
  host/frame_thread.cpp)
target_include_directories(vantrix_host PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/host)
target_link_libraries(vantrix_host PUBLIC machine SDL2::SDL2 Threads::Threads fileio)

# The exported interface, exports/vantrix.h: the library, its tests and the
# front end that loads it build against it.
add_library(vantrix_api INTERFACE)
target_include_directories(vantrix_api INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/exports)

# The public header is the one declaration of the exports: the build makes
# the version script and a source that checks the header against the core
# from it.
set(VANTRIX_HEADER ${CMAKE_CURRENT_SOURCE_DIR}/exports/vantrix.h)
set(VANTRIX_EXPORT_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/exports/vantrix_exports.cmake)
set(VANTRIX_EXPORT_MAP ${CMAKE_CURRENT_BINARY_DIR}/vantrix.map)
set(VANTRIX_EXPORT_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/vantrix_exports.cpp)
add_custom_command(
  OUTPUT ${VANTRIX_EXPORT_MAP} ${VANTRIX_EXPORT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DHEADER=${VANTRIX_HEADER} -DMAP=${VANTRIX_EXPORT_MAP}
          -DSOURCE=${VANTRIX_EXPORT_SOURCE} -P ${VANTRIX_EXPORT_SCRIPT}
  DEPENDS ${VANTRIX_HEADER} ${VANTRIX_EXPORT_SCRIPT}
  COMMENT "Making the export list of libvantrix.so from vantrix.h"
  VERBATIM)

add_library(vantrix SHARED
  exports/library_entry.cpp
  exports/lifecycle.cpp
  exports/run_control.cpp
  exports/points.cpp
  exports/registers.cpp
  exports/memory.cpp
  exports/screenshot.cpp
  exports/cart_view.cpp
  ${VANTRIX_EXPORT_SOURCE})
target_link_libraries(vantrix PUBLIC vantrix_api PRIVATE vantrix_host fileio ${CMAKE_DL_LIBS})
# The generated source takes the address of every export, which also pulls
# the disassembler's in from its static library.
target_link_options(vantrix PRIVATE
  "LINKER:--version-script=${VANTRIX_EXPORT_MAP}"
  "LINKER:--no-undefined")
set_target_properties(vantrix PROPERTIES LINK_DEPENDS ${VANTRIX_EXPORT_MAP})

# Tests. The export tests load the library as the front end does, by dlopen,
# with SDL's dummy drivers unless the environment names others; the host
# tests link the host layer for its pure parts.

add_m68k_program(exports_program SOURCES tests/exports_program.s)

add_executable(exports_tests
  tests/exports_fixture.cpp
  tests/exports_lifecycle_test.cpp
  tests/exports_points_test.cpp
  tests/exports_state_test.cpp
  tests/exports_reentry_test.cpp
  tests/exports_flags_test.cpp)
target_link_libraries(exports_tests PRIVATE vantrix_api fileio_test_support GTest::gtest_main ${CMAKE_DL_LIBS} Threads::Threads)
add_dependencies(exports_tests vantrix exports_program)
get_target_property(EXPORTS_PROGRAM_BIN exports_program M68K_BIN)
target_compile_definitions(exports_tests PRIVATE
  VANTRIX_LIBRARY="$<TARGET_FILE:vantrix>"
  EXPORTS_PROGRAM="${EXPORTS_PROGRAM_BIN}")
# Every export test runs the emulation thread beside the test's own, so all
# carry the label of the ThreadSanitizer run.
gtest_discover_tests(exports_tests PROPERTIES LABELS threads)

add_executable(exports_thread_tests tests/exports_fixture.cpp tests/exports_thread_test.cpp)
target_link_libraries(exports_thread_tests PRIVATE vantrix_api fileio_test_support GTest::gtest_main ${CMAKE_DL_LIBS} Threads::Threads)
add_dependencies(exports_thread_tests vantrix exports_program)
target_compile_definitions(exports_thread_tests PRIVATE
  VANTRIX_LIBRARY="$<TARGET_FILE:vantrix>"
  EXPORTS_PROGRAM="${EXPORTS_PROGRAM_BIN}")
gtest_discover_tests(exports_thread_tests PROPERTIES LABELS threads)

add_executable(exports_unload_tests tests/exports_unload_test.cpp)
target_link_libraries(exports_unload_tests PRIVATE vantrix_api GTest::gtest_main ${CMAKE_DL_LIBS} Threads::Threads)
add_dependencies(exports_unload_tests vantrix exports_program)
target_compile_definitions(exports_unload_tests PRIVATE
  VANTRIX_LIBRARY="$<TARGET_FILE:vantrix>"
  EXPORTS_PROGRAM="${EXPORTS_PROGRAM_BIN}")
gtest_discover_tests(exports_unload_tests PROPERTIES LABELS threads)

# The frame lock's hand-over, with a stand-in for the emulation thread.
add_executable(frame_lock_tests tests/frame_lock_test.cpp)
target_link_libraries(frame_lock_tests PRIVATE vantrix_host GTest::gtest_main)
gtest_discover_tests(frame_lock_tests PROPERTIES LABELS threads TIMEOUT 120)

add_executable(host_tests
  tests/host_sound_test.cpp
  tests/host_input_test.cpp
  tests/ini_test.cpp)
target_link_libraries(host_tests PRIVATE vantrix_host fileio_test_support GTest::gtest_main)
# A FIFO that hangs the configuration read must fail its test, not stall the run.
gtest_discover_tests(host_tests PROPERTIES TIMEOUT 120)

# The renderers' tests: scenes laid out in a VDP of the test's own, and
# console programs whose pictures are compared with reviewed references.
add_executable(render_tests
  machine_fixture.cpp
  render_scene.cpp
  render_line_test.cpp
  render_frame_test.cpp
  render_random_test.cpp
  render_reference_test.cpp
  render_pictures.cpp
  render_picture_test.cpp)
target_link_libraries(render_tests PRIVATE machine fileio_test_support GTest::gtest_main)
gtest_discover_tests(render_tests)

set(RENDER_PROGRAMS planes40 cells32)
foreach(program ${RENDER_PROGRAMS})
  add_m68k_program(render_${program} SOURCES render_programs/${program}.s)
  add_dependencies(render_tests render_${program})
endforeach()
target_compile_definitions(render_tests PRIVATE
  HEADLESS_PROGRAM="$<TARGET_FILE:vantrix_headless>"
  RENDER_PROGRAM_DIR="${CMAKE_CURRENT_BINARY_DIR}"
  RENDER_PICTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/pictures"
  EXAMPLE_ROM="${CMAKE_BINARY_DIR}/examples/hello.bin")
add_dependencies(render_tests vantrix_headless hello)

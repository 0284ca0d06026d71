# The renderers' tests: scenes laid out in a VDP of the test's own, and
# console programs whose pictures are compared with reviewed references.
add_executable(render_tests
  machine_fixture.cpp
  render_scene.cpp
  render_line_test.cpp
  render_frame_test.cpp
  render_random_test.cpp)
target_link_libraries(render_tests PRIVATE machine GTest::gtest_main)
gtest_discover_tests(render_tests)

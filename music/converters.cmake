# The MIDI and GYM converters that plug into the core's conversion pipeline,
# and their tests. Included from music/CMakeLists.txt.
add_library(music_converters STATIC
  midi/midi_byte_reader.cpp
  midi/midi_core.cpp
  midi/midi_voices.cpp
  midi/midi_tempo_map.cpp
  midi/midi_convert.cpp
  gym/gym_shadow.cpp
  gym/gym_file.cpp
  gym/gym_decode.cpp
  gym/gym_merge.cpp
  gym/gym_convert.cpp
  converters/cadenzo_converters.cpp
)
target_include_directories(music_converters PUBLIC
  ${CMAKE_CURRENT_SOURCE_DIR}/midi
  ${CMAKE_CURRENT_SOURCE_DIR}/gym
  ${CMAKE_CURRENT_SOURCE_DIR}/converters)
target_link_libraries(music_converters PUBLIC music_core)

add_executable(music_converters_tests
  tests/midi_test_files.cpp
  tests/midi_reader_test.cpp
  tests/midi_damaged_test.cpp
  tests/midi_convert_test.cpp
  tests/gym_test_builder.cpp
  tests/gym_reader_test.cpp
  tests/gym_convert_test.cpp
  tests/converters_pipeline_test.cpp
)
target_link_libraries(music_converters_tests PRIVATE music_converters fileio_test_support GTest::gtest_main)
gtest_discover_tests(music_converters_tests)

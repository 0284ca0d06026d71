# The converter's output side: the preview player, the assembler-source
# export, the run of the outside assembler, the cadenzo_render program, and
# their tests. Included from music/CMakeLists.txt.
add_library(music_preview STATIC
  preview/preview_drums.cpp
  preview/preview_events.cpp
  preview/preview_player.cpp
  preview/preview_tick.cpp
)
target_include_directories(music_preview PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/preview)
target_link_libraries(music_preview PUBLIC music_core ym2612)

add_library(music_export STATIC
  export/music_source.cpp
  export/play_data.cpp
  export/source_text.cpp
  export/stream_blk.cpp
)
target_include_directories(music_export PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/export)
target_link_libraries(music_export PUBLIC music_core)

add_library(music_toolchain STATIC
  toolchain/assembler_run.cpp
  toolchain/output_object.cpp
  toolchain/temp_dir.cpp
)
target_include_directories(music_toolchain PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/toolchain)
target_link_libraries(music_toolchain PUBLIC music_export)

# What the program does, in a library that its tests include too.
add_library(cadenzo_render_core STATIC tools/render_song.cpp)
target_include_directories(cadenzo_render_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tools)
target_link_libraries(cadenzo_render_core PUBLIC music_preview music_converters)

add_executable(cadenzo_render tools/cadenzo_render.cpp)
target_link_libraries(cadenzo_render PRIVATE cadenzo_render_core)
add_dependencies(cadenzo_render music_data)

# Tests. The export tests assemble and link with the GNU m68k tools that
# cmake/M68kProgram.cmake found.
add_executable(music_output_tests
  tests/export_source_test.cpp
  tests/export_link_test.cpp
  tests/preview_engine_test.cpp
  tests/preview_sound_test.cpp
  tests/toolchain_run_test.cpp
  tests/render_program_test.cpp
  tests/render_pitch_test.cpp
  tests/gym_test_builder.cpp
  tests/output_test_support.cpp
  tests/preview_test_support.cpp
  tests/midi_test_files.cpp
  tests/default_levels_test.cpp
  tests/test_support.cpp
)
target_link_libraries(music_output_tests PRIVATE music_preview music_toolchain music_data_gen
                      cadenzo_render_core tone_pitch fileio_test_support GTest::gtest_main)
target_compile_definitions(music_output_tests PRIVATE
  MUSIC_DATA_DIR="${MUSIC_DATA_DIR}"
  M68K_AS="${M68K_AS}" M68K_LD="${M68K_LD}" M68K_OBJCOPY="${M68K_OBJCOPY}" M68K_NM="${M68K_NM}"
  CADENZO_RENDER="$<TARGET_FILE:cadenzo_render>")
add_dependencies(music_output_tests music_data cadenzo_render)
# A FIFO that hangs a program must fail its test, not stall the run.
gtest_discover_tests(music_output_tests DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 300)

# The player under threads that meet at its lock.
add_executable(music_preview_thread_tests tests/preview_threads_test.cpp)
target_link_libraries(music_preview_thread_tests PRIVATE music_preview GTest::gtest_main)
gtest_discover_tests(music_preview_thread_tests PROPERTIES LABELS threads)

# Cadenzo, the converter's window program on Qt 6 Widgets with its preview
# sound on SDL2, and its tests. Included from music/CMakeLists.txt.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
find_package(SDL2 REQUIRED)

# What the windows show and decide, without a window.
add_library(cadenzo_app_logic STATIC
  app/file_list_rows.cpp
  app/meter_model.cpp
  app/panel_values.cpp
  app/progress_values.cpp
  app/save_failure.cpp
  app/view_commands.cpp
)
target_include_directories(cadenzo_app_logic PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/app)
target_link_libraries(cadenzo_app_logic PUBLIC music_core music_preview)

add_library(cadenzo_app_qt STATIC
  app/cadenzo_view.cpp
  app/color_list_ctrl.cpp
  app/main_frame.cpp
  app/play_gym_view.cpp
  app/progress_bar.cpp
  app/qt_host.cpp
  app/sdl_sound_device.cpp
  app/setup_dlg.cpp
  app/splash_wnd.cpp
)
target_link_libraries(cadenzo_app_qt PUBLIC cadenzo_app_logic music_toolchain Qt6::Widgets
                      SDL2::SDL2)

add_executable(Cadenzo app/cadenzo_main.cpp)
target_link_libraries(Cadenzo PRIVATE cadenzo_app_qt music_converters)
add_dependencies(Cadenzo music_data)

add_executable(music_app_logic_tests
  tests/app_logic_test.cpp
  tests/app_meter_test.cpp
  tests/test_support.cpp
  tests/preview_test_support.cpp
  tests/output_test_support.cpp
)
target_link_libraries(music_app_logic_tests PRIVATE cadenzo_app_logic music_toolchain music_data_gen fileio_test_support
                      GTest::gtest_main)
target_compile_definitions(music_app_logic_tests PRIVATE MUSIC_DATA_DIR="${MUSIC_DATA_DIR}")
add_dependencies(music_app_logic_tests music_data)
gtest_discover_tests(music_app_logic_tests DISCOVERY_TIMEOUT 30)

add_executable(music_app_widget_tests
  tests/app_widget_main.cpp
  tests/app_widget_test.cpp
  tests/app_device_test.cpp
  tests/test_support.cpp
)
target_link_libraries(music_app_widget_tests PRIVATE cadenzo_app_qt music_data_gen fileio_test_support Qt6::Test
                      GTest::gtest)
target_compile_definitions(music_app_widget_tests PRIVATE MUSIC_DATA_DIR="${MUSIC_DATA_DIR}")
add_dependencies(music_app_widget_tests music_data)
gtest_discover_tests(music_app_widget_tests DISCOVERY_TIMEOUT 30
                     PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy")

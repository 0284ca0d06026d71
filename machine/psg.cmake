# The SN76489 PSG: a small static library of its own, used by the console
# machine and by the sound tools. Include it as "psg.h" or "machine/psg.h".
add_library(psg STATIC ${CMAKE_CURRENT_LIST_DIR}/psg.cpp)
target_include_directories(psg PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_features(psg PUBLIC cxx_std_20)

add_executable(psg_tests ${CMAKE_CURRENT_LIST_DIR}/tests/psg_test.cpp)
target_link_libraries(psg_tests PRIVATE psg tone_pitch GTest::gtest_main)
gtest_discover_tests(psg_tests)

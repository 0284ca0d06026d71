/*
 * Builds a machine for every test and tears it down again, and makes a small idle cartridge image.
 * SetUp constructs the machine in fresh storage, publishes it through md_instance and installs a
 * callback that records codes; TearDown clears md_current and the callback before it destroys the
 * machine. Files read from disk take the same path into the machine as images made in a test. The
 * recorded codes and on_callback are static, so SetUp resets them.
 */
#include "machine_fixture.h"

#include <cstring>
#include <fstream>
#include <iterator>

std::vector<int32_t> machine_test::codes;
std::function<int32_t(int32_t)> machine_test::on_callback;

rom_image rom_with_idle(size_t size)
{
    rom_image r(size);
    r.lng(0, TEST_STACK).lng(4, TEST_IDLE);
    for (uint32_t v = 2; v < 64; ++v)
        r.lng(4 * v, TEST_IDLE);
    r.lng(4 * 28, TEST_HANDLER).lng(4 * 30, TEST_HANDLER);
    // Reloading a7 on each pass discards the exception frame that illegal pushed, so the idle loop
    // can run for ever without eating the stack.
    r.words(TEST_IDLE, {0x4FF9, uint16_t(TEST_STACK >> 16), uint16_t(TEST_STACK), 0x4AFC});
    r.words(TEST_HANDLER, {0x13C0, uint16_t(TEST_RESULT >> 16), uint16_t(TEST_RESULT), 0x4EF9,
                           uint16_t(TEST_IDLE >> 16), uint16_t(TEST_IDLE)});
    return r;
}

void machine_test::SetUp()
{
    storage = std::make_unique<md_machine>();
    m = md_construct(storage.get());
    md_instance = m;
    sound_chips_init();
    codes.clear();
    on_callback = nullptr;
    debug_callback.store(&machine_test::callback, std::memory_order_relaxed);
    exception_debug.store(0, std::memory_order_relaxed);
    watch_points = nullptr;
}

void machine_test::TearDown()
{
    watch_points = nullptr;
    debug_callback.store(nullptr, std::memory_order_relaxed);
    exception_debug.store(0, std::memory_order_relaxed);
    md_current.store(nullptr, std::memory_order_relaxed);
    md_destroy(m);
    md_instance = nullptr;
}

int32_t machine_test::callback(int32_t code, int32_t)
{
    codes.push_back(code);
    return on_callback ? on_callback(code) : 0;
}

void machine_test::load(const rom_image& image)
{
    ASSERT_EQ(md_load_cart(m, image.bytes.data(), int32_t(image.bytes.size())), 1);
}

void machine_test::load_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    ASSERT_TRUE(f) << path;
    rom_image r(0);
    r.bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    load(r);
}

void machine_test::run_frames(int n)
{
    for (int i = 0; i < n; ++i)
        md_run_frame(m, nullptr, nullptr);
}

void machine_test::watch(std::vector<watch_point_record> records)
{
    // One block holds the header and the records behind it, so the pointer published below is good
    // only while watch_block is left alone.
    watch_block.assign(sizeof(watch_point_list) + records.size() * sizeof(watch_point_record), 0);
    auto* list = reinterpret_cast<watch_point_list*>(watch_block.data());
    list->count = int32_t(records.size());
    if (!records.empty())
        std::memcpy(watch_point_records(list), records.data(),
                    records.size() * sizeof(watch_point_record));
    watch_points = list;
}

// A machine built fresh for each test, with small cartridge images made in
// the test and a recording debug callback.
#pragma once

#include "m68k.h"
#include "md_frame.h"
#include "md_machine.h"
#include "md_sound.h"
#include "md_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A cartridge image in console order.
struct rom_image {
    std::vector<uint8_t> bytes;

    explicit rom_image(size_t size = 0x400) : bytes(size, 0) {}
    rom_image& byte(uint32_t offset, uint8_t v)
    {
        bytes.at(offset) = v;
        return *this;
    }
    rom_image& word(uint32_t offset, uint16_t v)
    {
        return byte(offset, uint8_t(v >> 8)).byte(offset + 1, uint8_t(v));
    }
    rom_image& words(uint32_t offset, const std::vector<uint16_t>& ws)
    {
        for (uint16_t w : ws) {
            word(offset, w);
            offset += 2;
        }
        return *this;
    }
    rom_image& lng(uint32_t offset, uint32_t v)
    {
        return word(offset, uint16_t(v >> 16)).word(offset + 2, uint16_t(v));
    }
    rom_image& text(uint32_t offset, const std::string& s)
    {
        for (char c : s)
            byte(offset++, uint8_t(c));
        return *this;
    }
};

// Addresses of the small program that rom_with_idle lays out.
constexpr uint32_t TEST_STACK = 0x00FFFE00;
constexpr uint32_t TEST_IDLE = 0x000300;     // lea TEST_STACK,a7 ; illegal (vector 4 leads here)
constexpr uint32_t TEST_HANDLER = 0x000320;  // move.b d0,(0xFF0000).l ; then the idle loop
constexpr uint32_t TEST_RESULT = 0x00FF0000;

// Vectors to the idle loop, the level-4 and level-6 autovectors to the
// handler, and the idle loop as the program.
rom_image rom_with_idle(size_t size = 0x400);

class machine_test : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Takes the image as the cartridge and resets, as loading a file does.
    void load(const rom_image& image);
    // Reads a file built by the build (a test program) as the cartridge.
    void load_file(const std::string& path);
    // The bus functions work on md_current; direct calls need it set.
    void attach() { md_current.store(m, std::memory_order_relaxed); }
    void run_frames(int n);
    // Watch points: the list is owned by the test.
    void watch(std::vector<watch_point_record> records);

    std::unique_ptr<md_machine> storage;
    md_machine* m = nullptr;
    std::vector<uint8_t> watch_block;

    static std::vector<int32_t> codes;
    static std::function<int32_t(int32_t)> on_callback;
    static int32_t callback(int32_t code, int32_t param);
};

// Drives either build of the FM synthesizer the same way, so that one set of
// typed tests covers both.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tone_pitch.h"
#include "ym2612.h"
#include "ym2612_ops.h"

// Any clock will do for the chip's own tests; this one's derived tables are
// pinned (freq_base 9700). The console's is ym2612_console_clock.
constexpr uint32_t fm_test_clock = 7520000;
constexpr uint32_t fm_test_rate = 22050;

struct stereo_frames {
    std::vector<int16_t> left, right;
};

template <class B>
struct fm_harness;

template <>
struct fm_harness<ym2612_converter_build> {
    using B = ym2612_converter_build;
    static void start()
    {
        ym2612_destroy<B>();
        ASSERT_EQ(ym2612_create<B>(3, fm_test_clock, fm_test_rate), 0);
    }
    static void stop() { ym2612_destroy<B>(); }
    static ym2612_chip<B>& chip() { return *ym2612_chip_at<B>(1); }
    static stereo_frames render(int frames)
    {
        std::vector<int16_t> buf(2 * size_t(frames));
        ym2612_render<B>(1, buf.data(), 2 * frames);
        stereo_frames out;
        for (int i = 0; i < frames; ++i) {
            out.left.push_back(buf[2 * i]);
            out.right.push_back(buf[2 * i + 1]);
        }
        return out;
    }
};

template <>
struct fm_harness<ym2612_core_build> {
    using B = ym2612_core_build;
    static void start() { ym2612_init<B>(fm_test_clock, fm_test_rate); }
    static void stop() {}
    static ym2612_chip<B>& chip() { return *ym2612_chip_at<B>(0); }
    static stereo_frames render(int frames)
    {
        stereo_frames out{std::vector<int16_t>(size_t(frames)), std::vector<int16_t>(size_t(frames))};
        int16_t* const buffers[2] = {out.left.data(), out.right.data()};
        ym2612_render<B>(buffers, frames);
        return out;
    }
};

template <class B>
class FmTest : public ::testing::Test {
protected:
    using H = fm_harness<B>;
    void SetUp() override { H::start(); }
    void TearDown() override { H::stop(); }

    static ym2612_chip<B>& chip() { return H::chip(); }
    static stereo_frames render(int frames) { return H::render(frames); }

    // A register write of part 0 or 1 through the port.
    static void write(int part, unsigned reg, uint8_t value)
    {
        ym2612_port_write<B>(part ? 2 : 0, uint8_t(reg));
        ym2612_port_write<B>(part ? 3 : 1, value);
    }

    // Channel 0-5 and its part and register offset.
    static int part_of(int ch) { return ch >= 3; }
    static unsigned reg_of(int ch, unsigned base) { return base + unsigned(ch % 3); }

    // Sets every operator of a channel to a loud, held tone: multiple 1,
    // TL `tl`, AR 31, no decay (sustain level 0), release 15.
    static void loud_voice(int ch, uint8_t algorithm, uint8_t tl = 0)
    {
        for (unsigned slot = 0; slot < 4; ++slot) {
            write(part_of(ch), reg_of(ch, 0x30 + 4 * slot), 0x01);
            write(part_of(ch), reg_of(ch, 0x40 + 4 * slot), tl);
            write(part_of(ch), reg_of(ch, 0x50 + 4 * slot), 0x1F);
            write(part_of(ch), reg_of(ch, 0x60 + 4 * slot), 0x00);
            write(part_of(ch), reg_of(ch, 0x70 + 4 * slot), 0x00);
            write(part_of(ch), reg_of(ch, 0x80 + 4 * slot), 0x0F);
        }
        write(part_of(ch), reg_of(ch, 0xB0), algorithm);
    }

    static void set_pitch(int ch, unsigned fnum, unsigned block)
    {
        write(part_of(ch), reg_of(ch, 0xA4), uint8_t(block << 3 | fnum >> 8));
        write(part_of(ch), reg_of(ch, 0xA0), uint8_t(fnum & 0xFF));
    }

    // Keys the given operators (bits 4-7 of register 0x28) of channel 0-5.
    static void key(int ch, uint8_t operator_bits)
    {
        write(0, 0x28, uint8_t(operator_bits | (ch >= 3 ? 4 : 0) | ch % 3));
    }

    static void pan(int ch, uint8_t value) { write(part_of(ch), reg_of(ch, 0xB4), value); }
};

using fm_builds = ::testing::Types<ym2612_converter_build, ym2612_core_build>;

struct fm_build_names {
    template <class T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, ym2612_converter_build> ? "converter" : "core";
    }
};

inline int peak(const std::vector<int16_t>& v)
{
    int m = 0;
    for (int16_t s : v)
        m = std::max(m, std::abs(int(s)));
    return m;
}

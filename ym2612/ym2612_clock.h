// The clock the console feeds its YM2612: the 68000's clock, the 53693175 Hz
// master clock divided by 7. Every program that plays FM sound as the console
// does creates its chip with this clock.
#pragma once

#include <cstdint>

constexpr uint32_t ym2612_console_clock = 53693175u / 7u;
static_assert(ym2612_console_clock == 7670453u);

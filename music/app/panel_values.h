// Values of the settings dialog and the status-bar clock, without a window.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace cadenzo {

inline constexpr int kSetupChannels = 6;
inline constexpr int kMinPolyphony = 1;
inline constexpr int kMaxPolyphony = 6;

using ChannelChecks = std::array<bool, kSetupChannels>;

ChannelChecks ChecksFromMask(uint8_t mask);
// The mask of the checked boxes (bit i for Channel i+1); none when no box
// of Channel1 to Channel5 is checked (Channel6 alone does not do).
std::optional<uint8_t> MaskFromChecks(const ChannelChecks& checks);

// The clock pane: "%I:%M " and "AM " or "PM ".
std::string ClockText(const std::tm& local);

}  // namespace cadenzo

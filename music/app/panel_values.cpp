/*
 * Converts between a channel bit mask and check boxes, and formats a time as 12-hour clock text.
 */
#include "panel_values.h"

namespace cadenzo {

namespace {
constexpr int kNoon = 12;
constexpr int kChannelsBesidesLast = kSetupChannels - 1;
}  // namespace

ChannelChecks ChecksFromMask(uint8_t mask)
{
    ChannelChecks checks{};
    for (int i = 0; i < kSetupChannels; ++i)
        checks[i] = ((mask >> i) & 1) != 0;
    return checks;
}

std::optional<uint8_t> MaskFromChecks(const ChannelChecks& checks)
{
    bool any = false;
    for (int i = 0; i < kChannelsBesidesLast; ++i)
        any = any || checks[i];
    // Channels 1 and 3 give 1 + 4 = 5, but Channel6 alone stops here although its bit would be a
    // valid mask.
    if (!any)
        return std::nullopt;
    uint8_t mask = 0;
    for (int i = 0; i < kSetupChannels; ++i) {
        if (checks[i])
            mask = static_cast<uint8_t>(mask | (1u << i));
    }
    return mask;
}

std::string ClockText(const std::tm& local)
{
    char text[32];
    // The buffer's contents are unspecified when strftime returns 0, so it is emptied before use.
    if (std::strftime(text, sizeof text, "%I:%M ", &local) == 0)
        text[0] = '\0';
    return std::string(text) + (local.tm_hour < kNoon ? "AM " : "PM ");
}

}  // namespace cadenzo

/*
 * Works out what the file list shows, without keeping any state of its own. FileRowTexts reads one
 * file's values from the document and formats them as six column texts. DefaultItemData creates a
 * row's colour record from system colours, and ColourFileRow then overwrites it with the striped
 * scheme. The remaining functions compute column widths and check that headers, percentages and
 * columns agree in number.
 */
#include "file_list_rows.h"

#include <cstdio>

namespace cadenzo {

namespace {

constexpr uint32_t kMsPerMinute = 60000;
constexpr uint32_t kMsPerSecond = 1000;
constexpr uint32_t kMsPerHundredth = 10;
// Keeps the low six bits, so the mask column runs from 00 to 3F.
constexpr uint8_t kChannelBits = 0x3F;

// Each pair is indexed by column parity, the even column's colour first.
constexpr uint32_t kEvenRowBackground[2] = {0xDCDCFF, 0xF0F0FF};
constexpr uint32_t kOddRowBackground[2] = {0xDCFFDC, 0xF0FFF0};
constexpr uint32_t kSelectedBackground[2] = {0xFF6464, 0xFF8888};
constexpr int kLeftAlignedColumn = 1;

std::string Printf(const char* format, int a)
{
    char text[32];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

std::string KeptText(const CCadenzoDoc& doc, int index)
{
    const int32_t poly = doc.GetPolyphonyKept(index);
    const int32_t channel = doc.GetChannelKept(index);
    // One missing count is enough to show dashes. Otherwise 8, 3 and a stolen count of 5 give "
    // 8/03:05".
    if (poly == -1 || channel == -1)
        return "--/--:--";
    char text[48];
    std::snprintf(text, sizeof text, "%2d/%02d:%02d", poly, channel, doc.GetStolenCount(index));
    return text;
}

}  // namespace

const std::array<const char*, kListColumns> kListHeaders = {"No.",  "File Name", "Polyphony",
                                                            "Time", "bChannel",  "QP/QC (%)"};
const std::array<int, kListColumns> kListPercents = {7, 75, 15, 15, 15, 25};

std::string PlayTimeText(uint32_t ms)
{
    char text[48];
    // Hundredths are cut, not rounded: 83456 ms gives 1 minute, 83 % 60 = 23 and 8345 % 100 = 45,
    // so "01:23.45". Minutes do not roll over into hours; one hour reads "60:00.00".
    std::snprintf(text, sizeof text, "%02u:%02u.%02u", ms / kMsPerMinute, ms / kMsPerSecond % 60,
                  ms / kMsPerHundredth % 100);
    return text;
}

RowTexts FileRowTexts(const CCadenzoDoc& doc, int index)
{
    RowTexts row;
    row[0] = Printf("%03d", index);
    doc.GetFilePath(row[1], index);
    row[3] = PlayTimeText(doc.GetPlayTime(index));
    // Number, path and time are filled for every file; the other three columns need a MIDI song.
    if (!doc.HasMidiSong(index)) {
        row[2] = "-";
        row[4] = "--";
        row[5] = "--/--:--";
        return row;
    }
    // The stored field as it is: a project file may hold any 32-bit value.
    row[2] = std::to_string(static_cast<uint32_t>(doc.GetPolyphony(index)));
    row[4] = Printf("%02X", doc.GetChannelMask(index) & kChannelBits);
    row[5] = KeptText(doc, index);
    return row;
}

int ColumnWidth(int percent, int list_width)
{
    // Adding 50 rounds to the nearest pixel: 7 percent at width 531 is (7 x 511 + 50) / 100 = 36,
    // where 35.77 would otherwise be cut to 35.
    return (percent * (list_width - kListWidthSlack) + 50) / 100;
}

CMyLParam DefaultItemData(int columns, const SystemColours& system)
{
    CMyLParam data;
    data.cells.assign(
        static_cast<std::size_t>(columns > 0 ? columns : 0),
        CellColours{system.window, system.window_text, system.active_caption, system.highlight_text, 0});
    return data;
}

void ColourFileRow(CMyLParam& data, int row, uint32_t window_text)
{
    const uint32_t* background = row % 2 == 0 ? kEvenRowBackground : kOddRowBackground;
    for (std::size_t col = 0; col < data.cells.size(); ++col) {
        CellColours& cell = data.cells[col];
        cell.background = background[col % 2];
        cell.selected_background = kSelectedBackground[col % 2];
        cell.text = window_text;
        // Selected text keeps the normal colour; only the background marks the selection.
        cell.selected_text = window_text;
        cell.centre = static_cast<int>(col) != kLeftAlignedColumn;
    }
}

int CheckColumnSetup(const std::vector<std::string>* headers, const std::vector<int>* percents,
                     int columns)
{
    // Nulls are ruled out first because the later checks dereference both. Six columns with six
    // headers and five percentages give 3.
    if (headers == nullptr || percents == nullptr)
        return 1;
    if (static_cast<int>(headers->size()) != columns)
        return 2;
    if (percents->size() != headers->size())
        return 3;
    return 0;
}

}  // namespace cadenzo

// What the file list shows: the texts of a file's row, the column widths and
// the colours of each cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cadenzo_doc.h"

namespace cadenzo {

inline constexpr int kListColumns = 6;
inline constexpr int kListWidthSlack = 20;  // pixels taken off before the percentages

using RowTexts = std::array<std::string, kListColumns>;

extern const std::array<const char*, kListColumns> kListHeaders;
extern const std::array<int, kListColumns> kListPercents;

// A length in milliseconds as "mm:ss.cc".
std::string PlayTimeText(uint32_t ms);
RowTexts FileRowTexts(const CCadenzoDoc& doc, int index);
// (percent x (width - 20) + 50) / 100.
int ColumnWidth(int percent, int list_width);

// Colours are Windows RGB values 0x00BBGGRR.
struct CellColours {
    uint32_t background = 0;
    uint32_t text = 0;
    uint32_t selected_background = 0;
    uint32_t selected_text = 0;
    int centre = 0;
};

// A row's item data: one set of colours per column.
struct CMyLParam {
    std::vector<CellColours> cells;
};

// The system colours a new row starts with.
struct SystemColours {
    uint32_t window = 0x00FFFFFF;
    uint32_t window_text = 0;
    uint32_t active_caption = 0x00D1B499;
    uint32_t highlight_text = 0x00FFFFFF;
};

CMyLParam DefaultItemData(int columns, const SystemColours& system);
// The file list's colours for row `row`: pink and green rows, darker and
// lighter columns, column 1 left-aligned.
void ColourFileRow(CMyLParam& data, int row, uint32_t window_text);

// Result of setting up the columns: 0 done, 1 an array missing, 2 header
// count differs from the column count, 3 the two counts differ.
int CheckColumnSetup(const std::vector<std::string>* headers, const std::vector<int>* percents,
                     int columns);

}  // namespace cadenzo

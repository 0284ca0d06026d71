// An owner-drawn report list with its own colours for every cell.
#pragma once

#include <QStyledItemDelegate>
#include <QTableWidget>
#include <string>
#include <vector>

#include "file_list_rows.h"

namespace cadenzo {

// 0x00BBGGRR to a Qt colour.
QColor FromColorRef(uint32_t colour);

class CColorListCtrl : public QTableWidget {
public:
    CColorListCtrl(int columns, QWidget* parent);

    // 0 done; 1, 2 or 3 as CheckColumnSetup.
    int SetupColumns(const std::vector<std::string>* headers, const std::vector<int>* percents);
    // The new row's index; -1 when the text count differs from the columns.
    int AddRow(const std::vector<std::string>& texts);
    void DeleteAllRows();
    // Selects and focuses `row` alone and scrolls it into view.
    void SelectRow(int row);
    int FirstSelectedRow() const;

    const CellColours* Colours(int row, int col) const;
    CMyLParam* ItemData(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyWidths();
    int m_nColumns;
    std::vector<int> m_Percents;
    std::vector<CMyLParam> m_ItemData;
};

}  // namespace cadenzo

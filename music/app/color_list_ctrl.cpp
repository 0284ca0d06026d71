#include "color_list_ctrl.h"

#include <QHeaderView>
#include <QPainter>

namespace cadenzo {

namespace {

// Red goes into the lowest byte and alpha is dropped: red 255, green 136, blue 0 gives 0x0088FF.
uint32_t ToColorRef(const QColor& c)
{
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

SystemColours PaletteColours(const QPalette& p)
{
    // The values are matched to the SystemColours fields by position, so Highlight ends up in
    // active_caption. Reordering the struct would swap colours without a compile error.
    return SystemColours{ToColorRef(p.color(QPalette::Base)), ToColorRef(p.color(QPalette::Text)),
                         ToColorRef(p.color(QPalette::Highlight)),
                         ToColorRef(p.color(QPalette::HighlightedText))};
}

// Paints each cell from the row's item data instead of the style.
class ColourCellDelegate final : public QStyledItemDelegate {
public:
    // The list is also the QObject parent, so it deletes the delegate.
    explicit ColourCellDelegate(CColorListCtrl* list) : QStyledItemDelegate(list), m_pList(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const CellColours* cell = m_pList->Colours(index.row(), index.column());
        // A cell without a record gets Qt's standard painting.
        if (cell == nullptr)
            return QStyledItemDelegate::paint(painter, option, index);
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->fillRect(option.rect,
                          FromColorRef(selected ? cell->selected_background : cell->background));
        painter->setPen(FromColorRef(selected ? cell->selected_text : cell->text));
        const Qt::Alignment align = Qt::AlignVCenter | (cell->centre ? Qt::AlignHCenter : Qt::AlignLeft);
        // The text keeps 2 pixels free on each side, so a cell 100 pixels wide leaves 96 for it.
        painter->drawText(option.rect.adjusted(2, 0, -2, 0), align | Qt::TextSingleLine,
                          index.data().toString());
        if ((option.state & QStyle::State_HasFocus) != 0) {
            painter->setPen(Qt::DotLine);
            // With a one-pixel pen drawRect reaches one pixel past the right and bottom edges, so
            // the rectangle is shrunk to stay inside the cell.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }

private:
    CColorListCtrl* m_pList;
};

}  // namespace

// Undoes ToColorRef and ignores the top byte: 0xDCDCFF becomes red 255, green 220, blue 220.
QColor FromColorRef(uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

CColorListCtrl::CColorListCtrl(int columns, QWidget* parent)
    : QTableWidget(0, columns, parent), m_nColumns(columns)
{
    verticalHeader()->hide();
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // setItemDelegate does not take ownership; the parent passed to the delegate does.
    setItemDelegate(new ColourCellDelegate(this));
}

int CColorListCtrl::SetupColumns(const std::vector<std::string>* headers,
                                 const std::vector<int>* percents)
{
    // Checked before anything is dereferenced or changed, so a failed call leaves headers and
    // widths as they were.
    const int result = CheckColumnSetup(headers, percents, m_nColumns);
    if (result != 0)
        return result;
    QStringList labels;
    for (const std::string& h : *headers)
        labels << QString::fromStdString(h);
    setHorizontalHeaderLabels(labels);
    // Kept as a copy because resizeEvent needs the percentages long after the caller's vector may
    // be gone.
    m_Percents = *percents;
    ApplyWidths();
    return 0;
}

int CColorListCtrl::AddRow(const std::vector<std::string>& texts)
{
    // Refused before insertRow, so a wrong count leaves no half-filled row behind.
    if (static_cast<int>(texts.size()) != m_nColumns)
        return -1;
    const int row = rowCount();
    insertRow(row);
    for (int col = 0; col < m_nColumns; ++col) {
        setItem(row, col, new QTableWidgetItem(QString::fromStdString(texts[col])));
    }
    // Must follow each insertRow, or later rows would read another row's colours. The palette is
    // read now, so a later palette change does not reach this record.
    m_ItemData.push_back(DefaultItemData(m_nColumns, PaletteColours(palette())));
    return row;
}

void CColorListCtrl::DeleteAllRows()
{
    setRowCount(0);
    m_ItemData.clear();
}

const CellColours* CColorListCtrl::Colours(int row, int col) const
{
    if (row < 0 || col < 0 || row >= static_cast<int>(m_ItemData.size()) || col >= m_nColumns) {
        return nullptr;
    }
    return &m_ItemData[row].cells[col];
}

CMyLParam* CColorListCtrl::ItemData(int row)
{
    if (row < 0 || row >= static_cast<int>(m_ItemData.size()))
        return nullptr;
    // Points into the vector, so a later AddRow may move the records and leave this pointer
    // dangling. Fetch it again after adding rows.
    return &m_ItemData[row];
}

void CColorListCtrl::SelectRow(int row)
{
    // Done before the range check, so an invalid row such as -1 simply clears the selection.
    clearSelection();
    if (row < 0 || row >= rowCount())
        return;
    selectRow(row);
    // Moves the focus cell to column 0; the flag neither clears nor selects, so the row chosen
    // above stays selected.
    setCurrentCell(row, 0, QItemSelectionModel::Current);
    // Rows just added are laid out lazily; lay them out now so the scroll
    // range already holds the row.
    doItemsLayout();
    scrollToItem(item(row, 0));
}

int CColorListCtrl::FirstSelectedRow() const
{
    // A selected row turns up here once per cell, so the loop keeps the lowest row number. With
    // nothing selected the result stays -1.
    const QList<QTableWidgetItem*> items = selectedItems();
    int first = -1;
    for (const QTableWidgetItem* item : items) {
        if (first < 0 || item->row() < first)
            first = item->row();
    }
    return first;
}

void CColorListCtrl::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    ApplyWidths();
}

void CColorListCtrl::ApplyWidths()
{
    // Does nothing until SetupColumns has stored percentages, so early resizes are harmless.
    for (std::size_t col = 0; col < m_Percents.size(); ++col) {
        setColumnWidth(static_cast<int>(col), ColumnWidth(m_Percents[col], width()));
    }
}

}  // namespace cadenzo

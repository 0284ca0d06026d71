// CMultiColumnCombo: a drop-down list whose rows show up to five columns of
// text, each cell framed (the grid style). The texts live in a fixed table
// of 200 rows by 5 columns; rows beyond 200 are not shown.
#pragma once

#include <QComboBox>
#include <QString>

#include <array>

class CTitleTip;

class CMultiColumnCombo : public QComboBox {
    Q_OBJECT
public:
    static constexpr int MAX_COLUMNS = 5;
    static constexpr int MAX_ROWS = 200;
    static constexpr int GRID_STYLE = 0xF000;
    static constexpr int ROW_HEIGHT = 30;
    static constexpr int LAST_COLUMN_WIDTH = 300;

    explicit CMultiColumnCombo(QWidget* parent = nullptr);
    ~CMultiColumnCombo() override;

    void setup(int columns, int text_flags, int check_boxes, int style);
    void add_item(int row, int column, const QString& text);
    void reset();
    void set_selection(int index);

    int column_count() const { return columns_; }
    int selection() const { return selection_; }
    QString text(int row, int column) const;
    // Width of column c as drawn: at least its widest shown text + 7.
    int column_width(int column) const;
    // Measures a cell and widens its column when needed; returns the width.
    int measure_cell(const QFontMetrics& fm, int row, int column);
    // Paints row as one line of framed cells into rect.
    void paint_row(QPainter& p, const QRect& rect, int row, bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int columns_ = 1;
    int last_added_ = -1;
    int selection_ = -1;
    std::array<QString, MAX_ROWS * MAX_COLUMNS> texts_;
    std::array<QString, MAX_ROWS> tips_;
    std::array<int, MAX_COLUMNS> widths_{};
    CTitleTip* tip_;
};

// CTitleTip: the popup that shows a row's tip text over the dropped list.
// No tip text is set in this program, so it stays hidden.
class CTitleTip : public QWidget {
    Q_OBJECT
public:
    explicit CTitleTip(QComboBox* owner);
    void show_tip(const QRect& row_rect, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QComboBox* owner_;
    QString text_;
};

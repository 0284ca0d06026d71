/*
 * Draws combo-box rows as framed cells, both in the dropped list and in the closed field. add_item
 * stores the cells in a fixed table and adds one combo item per row; the item delegate and
 * paintEvent then hand their painter to paint_row, which takes its texts from that table and not
 * from the combo's items. Column widths are learned while painting and only grow. Painting a
 * selected row also passes its tip text to the title tip.
 */
#include "multi_column_combo.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

constexpr int TEXT_INSET = 2;
constexpr int LAST_TEXT_INSET = 4;
constexpr int WIDTH_PAD = 7;
constexpr int TIP_OFFSET = 24;

class row_delegate : public QStyledItemDelegate {
public:
    explicit row_delegate(CMultiColumnCombo* combo) : QStyledItemDelegate(combo), combo_(combo) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        combo_->paint_row(*p, option.rect, index.row(), selected);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(CMultiColumnCombo::ROW_HEIGHT);
        return s;
    }

private:
    CMultiColumnCombo* combo_;
};

}  // namespace

CMultiColumnCombo::CMultiColumnCombo(QWidget* parent) : QComboBox(parent), tip_(new CTitleTip(this))
{
    // setItemDelegate takes no ownership; the delegate's parent is the combo, which frees it.
    setItemDelegate(new row_delegate(this));
}

// The tip is a window of its own, not a child: the combo frees it.
CMultiColumnCombo::~CMultiColumnCombo() { delete tip_; }

void CMultiColumnCombo::setup(int columns, int /*text_flags*/, int /*check_boxes*/, int /*style*/)
{
    // Clamped so that paint_row stays inside the five stored widths: 0 gives 1 column, 9 gives 5.
    columns_ = std::clamp(columns, 1, MAX_COLUMNS);
    last_added_ = -1;
    selection_ = -1;
}

void CMultiColumnCombo::add_item(int row, int column, const QString& text)
{
    if (row < 0 || row >= MAX_ROWS || column < 0 || column >= MAX_COLUMNS)
        return;
    // The first cell of a row creates the combo item; the row's further cells only fill the table.
    // Cells must therefore come row by row: after rows 0 and 1, another cell for row 0 would add a
    // third item.
    if (row != last_added_)
        addItem(text);
    last_added_ = row;
    // Cells are stored column after column: row 2, column 1 lands at 2 + 200 * 1 = 202.
    texts_[static_cast<size_t>(row + MAX_ROWS * column)] = text;
}

void CMultiColumnCombo::reset()
{
    // Lets the next add_item create an item even for the row number added last. The text table and
    // the learned widths stay as they are.
    last_added_ = -1;
    clear();
}

void CMultiColumnCombo::set_selection(int index)
{
    selection_ = index;
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

QString CMultiColumnCombo::text(int row, int column) const
{
    if (row < 0 || row >= MAX_ROWS || column < 0 || column >= MAX_COLUMNS)
        return {};
    return texts_[static_cast<size_t>(row + MAX_ROWS * column)];
}

int CMultiColumnCombo::column_width(int column) const
{
    return column == columns_ - 1 ? LAST_COLUMN_WIDTH : widths_[static_cast<size_t>(column)];
}

// An empty cell returns three spaces plus the pad and leaves the stored width alone. A 40-pixel
// text returns 47, or the stored width if that is larger.
int CMultiColumnCombo::measure_cell(const QFontMetrics& fm, int row, int column)
{
    const QString t = text(row, column);
    if (t.isEmpty())
        return 3 * fm.horizontalAdvance(QLatin1Char(' ')) + WIDTH_PAD;
    int& width = widths_[static_cast<size_t>(column)];
    width = std::max(width, fm.horizontalAdvance(t) + WIDTH_PAD);
    return width;
}

void CMultiColumnCombo::paint_row(QPainter& p, const QRect& rect, int row, bool selected)
{
    const QPalette& pal = palette();
    QColor fg = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::WindowText);
    QColor bg = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
    if (!isEnabled()) {
        fg = pal.color(QPalette::Disabled, QPalette::Text);
        bg = pal.color(QPalette::Disabled, QPalette::Window);
    }
    // The painter belongs to the caller, so the pen set below must not leak out.
    p.save();
    p.fillRect(selected ? rect.adjusted(1, 0, -2, 0) : rect, bg);
    const QFontMetrics fm(font());
    int x = rect.left();
    for (int c = 0; c < columns_; ++c) {
        const bool last = c == columns_ - 1;
        // The last column takes what is left of the rect: with right() at 299 and x at 60 it is
        // 299 - 1 - 60 = 238 wide.
        const int width = last ? rect.right() - 1 - x : measure_cell(fm, row, c);
        const QRect cell(x, rect.top(), width, rect.height());
        if (last)
            measure_cell(fm, row, c);
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.setPen(fg);
        const int inset = last ? LAST_TEXT_INSET : TEXT_INSET;
        p.drawText(cell.adjusted(inset, 1, 0, 0),
                   Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text(row, c));
        x += width;
    }
    p.restore();
    if (selected)
        tip_->show_tip(rect, tips_[static_cast<size_t>(std::clamp(row, 0, MAX_ROWS - 1))]);
}

void CMultiColumnCombo::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // Painted as not selected, so the closed field never takes the highlight colours or calls the
    // tip.
    if (currentIndex() >= 0)
        paint_row(p, field, currentIndex(), false);
}

CTitleTip::CTitleTip(QComboBox* owner)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), owner_(owner)
{
    setObjectName("ComboboxTitleTip");
    setCursor(Qt::ArrowCursor);
    hide();
}

void CTitleTip::show_tip(const QRect& row_rect, const QString& text)
{
    const bool dropped = owner_->view() && owner_->view()->isVisible();
    // The tip needs a focused widget in the program, a dropped list and some text; if one is
    // lacking, a visible tip is hidden.
    if (!QApplication::focusWidget() || !dropped || text.isEmpty()) {
        if (isVisible())
            hide();
        return;
    }
    text_ = text;
    const QFontMetrics fm(owner_->font());
    QPoint top_left =
        owner_->view()->viewport()->mapToGlobal(row_rect.topLeft()) + QPoint(0, TIP_OFFSET);
    const int width = fm.horizontalAdvance(text + "  ");
    const QScreen* screen = owner_->screen();
    // Moves the tip left until it fits: a 200-pixel tip at x 1800 on a screen ending at 1919
    // starts at 1719.
    if (screen && top_left.x() + width > screen->geometry().right())
        top_left.setX(screen->geometry().right() - width);
    setGeometry(QRect(top_left, QSize(width, row_rect.height())));
    show();
    update();
}

void CTitleTip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, " " + text_);
}

/*
 * Reduces a colour word to its three fields and paints the widget in that colour.
 */
#include "palette_cell.h"

#include <QPainter>

CPaletteCell::CPaletteCell(QWidget* parent) : QWidget(parent) { setMinimumSize(12, 12); }

void CPaletteCell::set_colour(uint16_t word)
{
    colour_ = word & COLOUR_FIELDS;
    update();
}

QColor CPaletteCell::rgb_of(uint16_t colour)
{
    // For example, 0x0A42 gives blue 0xA0, green 0x40 and red 0x20.
    const int blue = (colour >> 4) & 0xE0;
    const int green = colour & 0xE0;
    const int red = (colour & 0x0E) << 4;
    return QColor(red, green, blue);
}

void CPaletteCell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), rgb_of(colour_));
}

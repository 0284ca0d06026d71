// CPaletteCell: one colour-RAM entry of the console painted as a solid
// colour.
#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>

class CPaletteCell : public QWidget {
    Q_OBJECT
public:
    static constexpr uint16_t COLOUR_FIELDS = 0x0EEE;
    static constexpr uint16_t INITIAL_COLOUR = 0x000E;  // pure red

    explicit CPaletteCell(QWidget* parent = nullptr);
    void set_colour(uint16_t word);
    uint16_t colour() const { return colour_; }
    // The painted colour of a stored colour word (three bits per field,
    // each shown as an 8-bit value with its low five bits clear).
    static QColor rgb_of(uint16_t colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    uint16_t colour_ = INITIAL_COLOUR;
};

/*
 * Draws a two-coloured bar with a centred percentage and places it beside a label in the status
 * bar. Position and range are turned into pixels by the functions in progress_values, and painting
 * records the width it drew so that SetPos can skip needless repaints. CProgressBar adds the label
 * text and the placement.
 */
#include "progress_bar.h"

#include <QPainter>
#include <QRegion>

#include "app_texts.h"

namespace cadenzo {

CTextProgressCtrl::CTextProgressCtrl(QWidget* parent) : QWidget(parent) {}

void CTextProgressCtrl::SetRange(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
    update();
}

void CTextProgressCtrl::SetPos(int position)
{
    m_nPos = position;
    // Redraw only when the bar's width changes.
    if (BarPixels() != m_nLastBar)
        update();
}

void CTextProgressCtrl::paintEvent(QPaintEvent*)
{
    const int bar = BarPixels();
    m_nLastBar = bar;
    const QColor bar_colour = palette().color(QPalette::Highlight);
    const QColor back_colour = palette().color(QPalette::Base);
    QPainter painter(this);
    const QRect all = rect();
    const QRect left(0, 0, bar, height());
    const QRect right(bar, 0, width() - bar, height());
    painter.fillRect(left, bar_colour);
    painter.fillRect(right, back_colour);
    const QString text = QString::asprintf("%d%%", ProgressPercent(m_nPos, m_nLower, m_nUpper));
    // The same text is drawn twice in the same place, each time clipped to one part and in the
    // other part's colour, so it stays readable where the bar's edge crosses a digit.
    painter.setClipRect(left);
    painter.setPen(back_colour);
    painter.drawText(all, Qt::AlignCenter, text);
    painter.setClipRect(right);
    painter.setPen(bar_colour);
    painter.drawText(all, Qt::AlignCenter, text);
}

// No bar is -1 pixels wide, so the next SetPos asks for a repaint whatever its width.
void CTextProgressCtrl::resizeEvent(QResizeEvent*) { m_nLastBar = -1; }

CProgressBar::CProgressBar(QStatusBar* bar, QLabel* message_pane, const QString& label, int size_percent,
                           int maximum)
    : CTextProgressCtrl(bar), m_pPane(message_pane), m_strLabel(label), m_nSize(size_percent)
{
    SetRange(0, maximum);
    SetPos(0);
    m_pPane->setText(m_strLabel);
    Place();
    // A child widget added to a window that is already visible stays hidden until it is shown
    // explicitly.
    show();
}

void CProgressBar::Place()
{
    const QFontMetrics metrics(m_pPane->font());
    // The pane's geometry is relative to its parent, which must be the status bar for it to fit
    // this widget's coordinates.
    const QRect pane = m_pPane->geometry();
    const PaneRect place =
        ProgressBarRect(PaneRect{pane.x(), pane.y(), pane.width(), pane.height()},
                        metrics.horizontalAdvance(m_strLabel), metrics.horizontalAdvance(' '), m_nSize);
    const QRect target(place.x, place.y, place.width, place.height);
    if (geometry() != target)
        setGeometry(target);
}

void CProgressBar::Clear()
{
    hide();
    m_pPane->setText(QString::fromUtf8(texts::kReady));
}

}  // namespace cadenzo

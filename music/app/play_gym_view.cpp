/*
 * Paints the meter into an off-screen bitmap and copies that to the window. Incoming status
 * changes only the model, on the window's thread; the timer then compares the model with the
 * values last drawn and repaints the bars and strip that differ. Resizing builds a new bitmap and
 * marks everything as undrawn. The m_Drawn values must therefore always describe what the current
 * bitmap shows.
 */
#include "play_gym_view.h"

#include <QMetaObject>
#include <QPainter>
#include <QThread>

#include "app_texts.h"

namespace cadenzo {

namespace {
constexpr uint32_t kFrameColour = 0x808080;
constexpr uint32_t kBlack = 0x000000;
QColor FromRgb(uint32_t c) { return QColor::fromRgb(c); }
}  // namespace

CPlayGYMView::CPlayGYMView(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QString::fromUtf8(texts::kPlayViewTitle));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_Timer.setInterval(kMeterTickMs);
    QObject::connect(&m_Timer, &QTimer::timeout, this, [this] { OnTimer(); });
    CreateBitmap();
    m_Timer.start();
}

CPlayGYMView::~CPlayGYMView() = default;

void CPlayGYMView::OnPreviewStatus(const PreviewStatus& status)
{
    if (QThread::currentThread() == thread())
        return ApplyStatus(status);
    // Queued: the rendering thread never waits on the window, and a status
    // still queued when the meter goes away is dropped with it.
    QMetaObject::invokeMethod(
        this, [this, status] { ApplyStatus(status); }, Qt::QueuedConnection);
}

void CPlayGYMView::ApplyStatus(const PreviewStatus& status) { m_Model.ApplyStatus(status); }

void CPlayGYMView::OnTimer()
{
    // Drawing comes before the fall, so a level set since the last tick appears once at its full
    // height.
    DrawChanges();
    m_Model.Tick();
}

void CPlayGYMView::resizeEvent(QResizeEvent*) { CreateBitmap(); }

void CPlayGYMView::CreateBitmap()
{
    // Clearing the low bit makes both sizes even, and the minimum of 2 keeps the bitmap valid when
    // the widget has no size.
    const int w = width() & ~1;
    const int h = height() & ~1;
    m_Bitmap = QImage(std::max(w, 2), std::max(h, 2), QImage::Format_RGB888);
    m_Bitmap.fill(FromRgb(kBlack));
    m_Gradient = MeterGradient(m_Bitmap.height());
    DrawFrame();
    // No level, peak or strip width is ever -1, so the DrawChanges below draws everything onto the
    // blank bitmap.
    m_DrawnLevel.fill(-1);
    m_DrawnPeak.fill(-1);
    m_nDrawnStrip = -1;
    DrawChanges();
}

void CPlayGYMView::DrawFrame()
{
    QPainter painter(&m_Bitmap);
    painter.setPen(FromRgb(kFrameColour));
    painter.drawRect(0, 0, m_Bitmap.width() - 1, m_Bitmap.height() - 1);
}

void CPlayGYMView::PutRow(int row_from_bottom, int x, int width, uint32_t colour)
{
    const int y = m_Bitmap.height() - 1 - row_from_bottom;
    if (y < 0 || y >= m_Bitmap.height())
        return;
    // Both ends are clipped, so a bar on a very narrow bitmap, even one with a negative width,
    // writes no pixel outside it.
    const int x0 = std::clamp(x, 0, m_Bitmap.width());
    const int x1 = std::clamp(x + width, 0, m_Bitmap.width());
    for (int px = x0; px < x1; ++px)
        m_Bitmap.setPixel(px, y, 0xFF000000u | colour);
}

void CPlayGYMView::DrawBar(int channel)
{
    const BarSpan span = MeterBarSpan(channel, m_Bitmap.width());
    const int top = m_Bitmap.height() - kMeterTopMargin;
    const int level = m_Model.Level(channel);
    const int peak = m_Model.Peak(channel);
    // Stepping by two leaves the odd rows black, which gives the bar its stripes. The start must
    // stay even to meet the even peak row.
    for (int row = kMeterBottomRow; row < top; row += 2) {
        PutRow(row, span.x, span.width, MeterRowColour(row, level, peak, m_Bitmap.height(), m_Gradient));
    }
    m_DrawnLevel[channel] = level;
    m_DrawnPeak[channel] = peak;
}

void CPlayGYMView::DrawStrip()
{
    const int span = m_Bitmap.width() - kMeterSideMargins;
    const int red = MeterStripPixels(m_Model.Position(), m_Model.Range(), span);
    QPainter painter(&m_Bitmap);
    // Growing only paints more red over the old strip; shrinking, as after a jump back, must first
    // blank the whole area.
    if (red < m_nDrawnStrip) {
        painter.fillRect(kStripLeft, kStripFirstRow, span, kStripLastRow - kStripFirstRow + 1,
                         FromRgb(kBlack));
    }
    painter.fillRect(kStripLeft, kStripFirstRow, red, kStripLastRow - kStripFirstRow + 1,
                     FromRgb(kStripColour));
    m_nDrawnStrip = red;
}

void CPlayGYMView::DrawChanges()
{
    bool changed = false;
    for (int i = 0; i < kMeterBars; ++i) {
        if (m_Model.Level(i) == m_DrawnLevel[i] && m_Model.Peak(i) == m_DrawnPeak[i])
            continue;
        DrawBar(i);
        changed = true;
    }
    const int span = m_Bitmap.width() - kMeterSideMargins;
    if (MeterStripPixels(m_Model.Position(), m_Model.Range(), span) != m_nDrawnStrip) {
        DrawStrip();
        changed = true;
    }
    if (changed)
        update();
}

void CPlayGYMView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget is declared opaque, so Qt does not erase it first. This fill covers the column or
    // row that the even-sized bitmap leaves free: a width of 301 has a 300-pixel bitmap.
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(0, 0, m_Bitmap);
}

}  // namespace cadenzo

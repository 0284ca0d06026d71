/*
 * Shows one top-level splash window and takes it down on a key or mouse press or when a
 * single-shot timer runs out. Both ways lead through HideSplashScreen, the press by way of an
 * event filter on the application object. A class-wide pointer names the splash on show and is
 * cleared as soon as hiding starts. A class-wide flag must be set before each showing, because
 * showing uses it up.
 */
#include "splash_wnd.h"

#include <QApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "app_texts.h"

namespace cadenzo {

namespace {

constexpr int kSplashWidth = 360;
constexpr int kSplashHeight = 200;

bool EndsSplash(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: return true;
    default: return false;
    }
}

}  // namespace

void CSplashWnd::ShowSplashScreen(QWidget* main_window)
{
    if (!c_bShowSplashWnd || c_pSplashWnd != nullptr)
        return;
    c_bShowSplashWnd = false;
    c_pSplashWnd = new CSplashWnd(main_window);
    c_pSplashWnd->show();
}

CSplashWnd::CSplashWnd(QWidget* main_window)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_pMainWindow(main_window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    setFixedSize(kSplashWidth, kSplashHeight);
    // rect() already has the fixed size here, so the subtraction centres the window: on a 1920 x
    // 1080 screen at the origin, (959, 539) - (179, 99) gives (780, 440).
    if (const QScreen* screen = QApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
    qApp->installEventFilter(this);
    m_Timer.setSingleShot(true);
    QObject::connect(&m_Timer, &QTimer::timeout, this, [this] { HideSplashScreen(); });
    m_Timer.start(kSplashMs);
}

CSplashWnd::~CSplashWnd()
{
    qApp->removeEventFilter(this);
    // Deletion comes later than hiding, so the pointer may already name a newer splash, which must
    // stay.
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
}

void CSplashWnd::HideSplashScreen()
{
    qApp->removeEventFilter(this);
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
    // With WA_DeleteOnClose, close() leaves the deletion to the event loop, so m_pMainWindow can
    // still be read below.
    close();
    if (m_pMainWindow != nullptr)
        m_pMainWindow->update();
}

bool CSplashWnd::eventFilter(QObject*, QEvent* event)
{
    if (!EndsSplash(event->type()))
        return false;
    HideSplashScreen();
    return true;
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(0x20, 0x40, 0x80));
    sky.setColorAt(1, QColor(0x80, 0xC0, 0xFF));
    painter.fillRect(rect(), sky);
    QFont font = painter.font();
    font.setPointSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, QString::fromUtf8(texts::kProgramName));
}

}  // namespace cadenzo

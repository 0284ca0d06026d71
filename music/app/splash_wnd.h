// The start-up splash: a picture in a frameless window for 1500 ms, gone
// at once on any key or mouse press in the program (which it swallows).
#pragma once

#include <QObject>
#include <QTimer>
#include <QWidget>

namespace cadenzo {

inline constexpr int kSplashMs = 1500;

class CSplashWnd final : public QWidget {
public:
    // Shows the splash when enabled and not yet shown; the window deletes
    // itself when hidden.
    static void EnableSplashScreen(bool enable) { c_bShowSplashWnd = enable; }
    static void ShowSplashScreen(QWidget* main_window);
    static CSplashWnd* Current() { return c_pSplashWnd; }
    void HideSplashScreen();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CSplashWnd(QWidget* main_window);
    ~CSplashWnd() override;
    static inline bool c_bShowSplashWnd = false;
    static inline CSplashWnd* c_pSplashWnd = nullptr;
    QWidget* m_pMainWindow;
    QTimer m_Timer;
};

}  // namespace cadenzo

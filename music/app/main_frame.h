// The main frame: menu, status bar with its clock, the view, and the
// preview's lifetime (started with the frame, shut down with it).
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

#include "cadenzo_view.h"
#include "qt_host.h"
#include "cadenzo_doc.h"
#include "preview_player.h"

namespace cadenzo {

inline constexpr int kFrameTimerMs = 10000;

struct FrameHost {
    CCadenzoDoc& doc;
    IMessageBox& messages;
    QtProgress& progress;
    QtProfile& profile;
    IPreviewSoundDevice* device;  // null: no sound output
    ViewDialogs dialogs;
};

class CMainFrame final : public QMainWindow {
public:
    explicit CMainFrame(FrameHost host);
    ~CMainFrame() override;

    // 1 when the preview's sound output was opened.
    int PlayerReady() const { return m_nPlayerReady; }
    CCadenzoView* View() { return m_pView; }
    QLabel* ClockPane() { return m_pClock; }
    QLabel* MessagePane() { return m_pMessage; }
    QMenu* FileMenu() { return m_pFileMenu; }
    void UpdateClock();

    // The framework's file commands.
    void OnFileNew();
    void OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    bool OpenDocumentFile(const QString& path);
    // Asks to save a modified project; false when the user cancels.
    bool SaveModified();
    void UpdateTitle();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenu();
    void BuildStatusBar();
    void FillRecentMenu();
    bool SaveTo(const QString& path);

    FrameHost m_Host;
    CCadenzoView* m_pView = nullptr;
    QLabel* m_pMessage = nullptr;
    QLabel* m_pClock = nullptr;
    QMenu* m_pFileMenu = nullptr;
    QMenu* m_pRecentMenu = nullptr;
    QAction* m_pRecentSeparator = nullptr;
    QTimer m_Timer;
    int m_nPlayerReady = 0;
};

}  // namespace cadenzo

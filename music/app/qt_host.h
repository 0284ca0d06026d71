// The document's and the preview's host services with Qt: message boxes,
// the wait cursor and status-bar progress, the recent-file list in the
// application's settings, and the end of the program.
#pragma once

#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QStringList>
#include <functional>
#include <memory>

#include "progress_bar.h"
#include "host_interfaces.h"

namespace cadenzo {

class QtMessageBox final : public IMessageBox {
public:
    // A box with the text, an OK button, no icon and no caption.
    void Show(const std::string& text) override;
};

class QtProgress final : public IProgress {
public:
    // Both may be null: no status bar, no bar.
    void Attach(QStatusBar* bar, QLabel* message_pane) { m_pBar = bar, m_pPane = message_pane; }
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void Begin(const std::string& label, int size_percent, int maximum) override;
    void Step() override;
    void Clear() override;
    CProgressBar* Current() const { return m_pProgress.get(); }

private:
    QStatusBar* m_pBar = nullptr;
    QLabel* m_pPane = nullptr;
    std::unique_ptr<CProgressBar> m_pProgress;
};

inline constexpr int kRecentFiles = 8;

// The eight-entry recent-file list, newest first, kept in the settings.
class QtProfile final : public IProfile {
public:
    explicit QtProfile(QSettings& settings);
    void AddToRecentFileList(const std::string& path) override;
    void Remove(const QString& path);
    QStringList RecentFiles() const { return m_Files; }
    // Called after every change of the list.
    std::function<void()> changed;

private:
    void Store();
    QSettings& m_Settings;
    QStringList m_Files;
};

class QtProgramExit final : public IProgramExit {
public:
    // Stops the preview and ends the process with `code`.
    void Exit(int code) override;
};

}  // namespace cadenzo

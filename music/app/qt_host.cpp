#include "qt_host.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdlib>

#include "preview_player.h"
#include "splash_wnd.h"

namespace cadenzo {

namespace {
constexpr char kRecentGroup[] = "Recent File List";
QString RecentKey(int i) { return QStringLiteral("File%1").arg(i + 1); }

// A box's parent must outlive the box. The splash deletes itself on its own
// timer, also while a box is open, so a box over the splash takes no parent.
QWidget* BoxParent()
{
    QWidget* active = QApplication::activeWindow();
    return dynamic_cast<CSplashWnd*>(active) != nullptr ? nullptr : active;
}

}  // namespace

void QtMessageBox::Show(const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromStdString(text), QMessageBox::Ok,
                    BoxParent());
    box.exec();
}

// Qt stacks override cursors, so each call needs its own EndWaitCursor.
void QtProgress::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtProgress::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

void QtProgress::Begin(const std::string& label, int size_percent, int maximum)
{
    // The old bar goes first: clearing it later would overwrite the new label with the idle text.
    Clear();
    if (m_pBar == nullptr || m_pPane == nullptr)
        return;
    m_pProgress = std::make_unique<CProgressBar>(m_pBar, m_pPane, QString::fromStdString(label),
                                                 size_percent, maximum);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtProgress::Step()
{
    if (!m_pProgress)
        return;
    // The pane may have been moved or resized since the last step, so the bar is placed again
    // before it advances.
    m_pProgress->Place();
    m_pProgress->StepIt();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtProgress::Clear()
{
    if (!m_pProgress)
        return;
    // The pane text must be restored while the bar still exists; without a bar the call does
    // nothing.
    m_pProgress->Clear();
    m_pProgress.reset();
}

QtProfile::QtProfile(QSettings& settings) : m_Settings(settings)
{
    m_Settings.beginGroup(kRecentGroup);
    for (int i = 0; i < kRecentFiles; ++i) {
        const QString path = m_Settings.value(RecentKey(i)).toString();
        if (!path.isEmpty() && !m_Files.contains(path))
            m_Files << path;
    }
    m_Settings.endGroup();
}

void QtProfile::AddToRecentFileList(const std::string& path)
{
    const QString full = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
    // Removing before prepending moves a known file to the front: A, B, C with C added becomes C,
    // A, B. The absolute path lets different spellings of a relative path match.
    m_Files.removeAll(full);
    m_Files.prepend(full);
    while (m_Files.size() > kRecentFiles)
        m_Files.removeLast();
    Store();
}

void QtProfile::Remove(const QString& path)
{
    m_Files.removeAll(path);
    Store();
}

void QtProfile::Store()
{
    m_Settings.beginGroup(kRecentGroup);
    for (int i = 0; i < kRecentFiles; ++i) {
        if (i < m_Files.size()) {
            m_Settings.setValue(RecentKey(i), m_Files[i]);
        } else {
            // Keys past the end of a shortened list are deleted, or the old entries would return
            // at the next start.
            m_Settings.remove(RecentKey(i));
        }
    }
    m_Settings.endGroup();
    m_Settings.sync();
    if (changed)
        changed();
}

void QtProgramExit::Exit(int code)
{
    // std::exit does not unwind the stack, so destructors of local objects cannot be relied on to
    // stop the player.
    ShutdownPlayer();
    std::exit(code);
}

}  // namespace cadenzo

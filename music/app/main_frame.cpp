#include "main_frame.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <cerrno>
#include <ctime>

#include "app_texts.h"
#include "panel_values.h"
#include "save_failure.h"
#include "splash_wnd.h"
#include "format_text.h"

namespace cadenzo {

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's struct, unlike localtime, which returns a shared static buffer.
    localtime_r(&now, &local);
    return local;
}

}  // namespace

CMainFrame::CMainFrame(FrameHost host) : m_Host(std::move(host))
{
    // Leaves out the maximise button, in line with the fixed size set at the end.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAcceptDrops(true);
    BuildMenu();
    BuildStatusBar();
    CSplashWnd::ShowSplashScreen(this);
    m_Timer.setInterval(kFrameTimerMs);
    QObject::connect(&m_Timer, &QTimer::timeout, this, [this] { UpdateClock(); });
    m_Timer.start();
    m_Host.progress.Attach(statusBar(), m_pMessage);
    m_nPlayerReady = InitPlayer(
        PreviewHost{m_Host.messages, m_Host.progress, m_Host.doc.GetDataPaths(), m_Host.device});
    m_pView = new CCadenzoView(m_Host.doc, m_Host.messages, m_Host.progress, m_Host.dialogs, this);
    m_pView->modified = [this] {
        m_Host.doc.SetModifiedFlag(true);
        UpdateTitle();
    };
    setCentralWidget(m_pView);
    m_pView->OnInitialUpdate();
    UpdateTitle();
    adjustSize();
    // Comes last because the size hint depends on the menu, status bar and central widget.
    setFixedSize(sizeHint());
}

CMainFrame::~CMainFrame()
{
    // No render may run on the meter or the chips once they go.
    ShutdownPlayer();
    m_Host.progress.Clear();
    // The frame only holds a reference to the progress object, while the status bar and label are
    // destroyed with the frame, so null pointers replace them here.
    m_Host.progress.Attach(nullptr, nullptr);
}

void CMainFrame::BuildMenu()
{
    m_pFileMenu = menuBar()->addMenu(Text(texts::kMenuFile));
    QAction* library = m_pFileMenu->addAction(Text(texts::kMenuImportLibrary));
    library->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    library->setEnabled(false);
    m_pFileMenu->addAction(Text(texts::kMenuNew), QKeySequence::New, this, [this] { OnFileNew(); });
    m_pFileMenu->addAction(Text(texts::kMenuOpen), QKeySequence::Open, this, [this] { OnFileOpen(); });
    m_pFileMenu->addAction(Text(texts::kMenuSave), QKeySequence::Save, this, [this] { OnFileSave(); });
    m_pFileMenu->addAction(Text(texts::kMenuSaveAs), this, [this] { OnFileSaveAs(); });
    QAction* transcode = m_pFileMenu->addAction(Text(texts::kMenuTranscode));
    transcode->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    transcode->setEnabled(false);
    m_pRecentSeparator = m_pFileMenu->addSeparator();
    // Not added to any menu; it only records which actions are recent files, so that
    // FillRecentMenu can tell them from the File menu's own.
    m_pRecentMenu = new QMenu(this);
    m_pFileMenu->addSeparator();
    m_pFileMenu->addAction(Text(texts::kMenuExit), this, [this] { close(); });
    QMenu* help = menuBar()->addMenu(Text(texts::kMenuHelp));
    help->addAction(Text(texts::kMenuAbout), this, [this] {
        QMessageBox::about(this, Text(texts::kProgramName), Text(texts::kAboutText));
    });
    m_Host.profile.changed = [this] { FillRecentMenu(); };
    FillRecentMenu();
}

void CMainFrame::FillRecentMenu()
{
    // The recent files sit in the File menu itself, numbered, before Exit.
    for (QAction* action : m_pRecentMenu->actions()) {
        m_pFileMenu->removeAction(action);
        m_pRecentMenu->removeAction(action);
        // Removing an action does not delete it. Deletion waits for the event loop, so a refill
        // set off from an action's own handler does not destroy the action while it runs.
        action->deleteLater();
    }
    const QStringList files = m_Host.profile.RecentFiles();
    // Read after the old entries are gone, so the position is right. With the menu as built, the
    // first separator is at 6, so `before` is the second separator at 7.
    const QList<QAction*> all = m_pFileMenu->actions();
    const int at = static_cast<int>(all.indexOf(m_pRecentSeparator)) + 1;
    QAction* before = at < all.size() ? all[at] : nullptr;
    for (int i = 0; i < files.size(); ++i) {
        // The ampersand makes the digit after it the keyboard mnemonic; the first file is "&1" and
        // its path.
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]), m_pRecentMenu);
        const QString path = files[i];
        // The path is captured by value because the list of files is gone by the time the user
        // clicks.
        QObject::connect(action, &QAction::triggered, this, [this, path] {
            if (!SaveModified())
                return;
            if (!OpenDocumentFile(path))
                m_Host.profile.Remove(path);
        });
        m_pRecentMenu->addAction(action);
        // Inserting each one before the same fixed action keeps the files in list order.
        m_pFileMenu->insertAction(before, action);
    }
}

void CMainFrame::BuildStatusBar()
{
    m_pMessage = new QLabel(Text(texts::kReady), statusBar());
    statusBar()->addWidget(m_pMessage, 1);
    m_pClock = new QLabel(Text(texts::kClockPane), statusBar());
    // A permanent widget is not covered by temporary status messages.
    statusBar()->addPermanentWidget(m_pClock);
    // Shows the time at once, since the first timer tick comes only after 10 seconds.
    UpdateClock();
}

void CMainFrame::UpdateClock()
{
    const QString text = QString::fromStdString(ClockText(LocalNow()));
    m_pClock->setText(text);
    // The width is set again with each text, because digits may differ in width; 4 pixels are
    // spare.
    m_pClock->setFixedWidth(m_pClock->fontMetrics().horizontalAdvance(text) + 4);
}

void CMainFrame::UpdateTitle()
{
    const std::string& path = m_Host.doc.GetPathName();
    const QString name =
        path.empty() ? Text(texts::kUntitled) : QFileInfo(QString::fromStdString(path)).fileName();
    setWindowTitle(name + QStringLiteral(" - ") + Text(texts::kProgramName));
}

// True means the caller may discard the document: it was unmodified, the user chose No, or the
// save succeeded. Cancel, a cancelled Save As dialog and a failed save all give false.
bool CMainFrame::SaveModified()
{
    if (!m_Host.doc.IsModified())
        return true;
    const std::string& path = m_Host.doc.GetPathName();
    const std::string name = path.empty() ? texts::kUntitled : path;
    const auto answer = QMessageBox::question(
        this, Text(texts::kProgramName), QString::fromStdString(FormatText(texts::kSaveChanges, name)),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    return answer == QMessageBox::No || OnFileSave();
}

void CMainFrame::OnFileNew()
{
    if (!SaveModified())
        return;
    m_pView->OnStop();
    m_Host.doc.OnNewDocument();
    m_Host.doc.SetModifiedFlag(false);
    m_pView->ClearPlayPanel();
    m_pView->OnInitialUpdate();
    UpdateTitle();
}

void CMainFrame::OnFileOpen()
{
    if (!SaveModified())
        return;
    const QString path =
        QFileDialog::getOpenFileName(this, QString(), QString(), Text(texts::kProjectFilter));
    // The path is empty when the user cancelled the dialog.
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

bool CMainFrame::OpenDocumentFile(const QString& path)
{
    // On failure the frame leaves the modified flag, view and title alone, and the caller decides
    // what to do with the path.
    if (m_Host.doc.OnOpenDocument(path.toStdString()) == 0)
        return false;
    m_Host.doc.SetModifiedFlag(false);
    m_pView->OnInitialUpdate();
    UpdateTitle();
    return true;
}

bool CMainFrame::OnFileSave()
{
    const std::string& path = m_Host.doc.GetPathName();
    // A project without a path has to be given one first; the result of that dialog becomes the
    // result of the save.
    if (path.empty())
        return OnFileSaveAs();
    return SaveTo(QString::fromStdString(path));
}

bool CMainFrame::OnFileSaveAs()
{
    QFileDialog dialog(this, QString(), QString(), Text(texts::kProjectFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added only when the typed name has no suffix.
    dialog.setDefaultSuffix(Text(texts::kProjectExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return SaveTo(dialog.selectedFiles().first());
}

// A failed save tells the user and leaves the document modified, so that
// closing asks again.
bool CMainFrame::SaveTo(const QString& path)
{
    // Reset so that a failure reports an error from this save and not one left by an earlier call.
    errno = 0;
    if (m_Host.doc.OnSaveDocument(path.toStdString()) == 0) {
        // Copied at once, because building and showing the message may change errno.
        const int error = errno;
        m_Host.messages.Show(SaveFailedText(path.toStdString(), error));
        return false;
    }
    m_Host.doc.SetModifiedFlag(false);
    UpdateTitle();
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!SaveModified())
        return event->ignore();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Without acceptance here Qt would not deliver the drop. Whether the URL is a local file is
    // checked only in dropEvent.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first dropped item counts; a web address in first place is refused even if local
    // files follow.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    // The drop is already accepted, so cancelling the question just leaves the current project
    // open.
    if (SaveModified())
        OpenDocumentFile(urls.first().toLocalFile());
}

}  // namespace cadenzo

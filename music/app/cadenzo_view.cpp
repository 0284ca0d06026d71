#include "cadenzo_view.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "app_texts.h"
#include "setup_dlg.h"
#include "output_object.h"

namespace cadenzo {

namespace {

constexpr int kMeterWidth = 200;
constexpr int kMeterHeight = 120;

// The buttons' pictures, drawn by the style.
constexpr std::array<QStyle::StandardPixmap, kViewButtonCount> kButtonIcons = {
    QStyle::SP_MediaSeekBackward, QStyle::SP_MediaStop,        QStyle::SP_MediaPause,
    QStyle::SP_MediaPlay,         QStyle::SP_ArrowUp,          QStyle::SP_ArrowDown,
    QStyle::SP_TrashIcon,         QStyle::SP_DialogOpenButton, QStyle::SP_FileDialogInfoView,
    QStyle::SP_DialogSaveButton};

// Several files may be chosen at once. Cancelling returns an empty list, which OnImport takes as
// nothing to do. The paths are UTF-8, as toStdString produces.
std::vector<std::string> AskImportFiles(QWidget* parent)
{
    QFileDialog dialog(parent, QString::fromUtf8(texts::kImportTitle), QString(),
                       QString::fromUtf8(texts::kImportFilter));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(QStringLiteral("mid"));
    dialog.selectFile(QString::fromUtf8(texts::kImportInitialName));
    std::vector<std::string> paths;
    if (dialog.exec() != QDialog::Accepted)
        return paths;
    for (const QString& path : dialog.selectedFiles())
        paths.push_back(path.toStdString());
    return paths;
}

// Returns no value on cancel or an empty selection. A name typed without an extension gets the
// default one: song becomes song.obj.
std::optional<std::string> AskOutputPath(QWidget* parent)
{
    QFileDialog dialog(parent, QString::fromUtf8(texts::kOutputTitle), QString(),
                       QString::fromUtf8(texts::kOutputFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("obj"));
    dialog.selectFile(QString::fromUtf8(texts::kOutputInitialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace

ViewDialogs StandardViewDialogs(IMessageBox& messages)
{
    ViewDialogs dialogs;
    dialogs.import_files = AskImportFiles;
    dialogs.output_path = AskOutputPath;
    // The message box is captured by reference, so it must outlive the returned dialogs. Settings
    // are copied back only on acceptance, so a cancelled dialog leaves the caller's values alone;
    // the name is passed in but never copied back.
    dialogs.settings = [&messages](QWidget* parent, FileSettings& settings) {
        CSetupDlg dialog(messages, parent);
        dialog.m_strFileName = settings.name;
        dialog.m_byPolyphony = settings.polyphony;
        dialog.m_byChannelMask = settings.channel_mask;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        settings.polyphony = dialog.m_byPolyphony;
        settings.channel_mask = dialog.m_byChannelMask;
        return true;
    };
    return dialogs;
}

CCadenzoView::CCadenzoView(CCadenzoDoc& doc, IMessageBox& messages, IProgress& progress,
                           ViewDialogs dialogs, QWidget* parent)
    : QWidget(parent), m_Doc(doc), m_Messages(messages), m_Progress(progress),
      m_Dialogs(std::move(dialogs)), m_Commands(doc)
{
    BuildControls();
    m_Timer.setInterval(kViewTimerMs);
    QObject::connect(&m_Timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

// The meter is a child widget and is deleted later, by the QWidget base destructor. The preview
// pointer is cleared first so that it does not point at a dead widget.
CCadenzoView::~CCadenzoView()
{
    m_Timer.stop();
    SetPreviewMeter(nullptr);
}

void CCadenzoView::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    m_pList = new CColorListCtrl(kListColumns, this);
    m_pList->setObjectName(QStringLiteral("list1000"));
    m_pList->setMinimumSize(640, 240);
    layout->addWidget(m_pList);

    auto* panel = new QGroupBox(QString::fromUtf8(texts::kMusicInformation), this);
    auto* info = new QGridLayout(panel);
    m_pName = new QLabel(panel);
    m_pTime = new QLabel(panel);
    info->addWidget(new QLabel(QString::fromUtf8(texts::kFileNameLabel), panel), 0, 0);
    info->addWidget(m_pName, 0, 1);
    info->addWidget(new QLabel(QString::fromUtf8(texts::kPlayTimeLabel), panel), 1, 0);
    info->addWidget(m_pTime, 1, 1);
    info->setColumnStretch(1, 1);
    m_pMeterFrame = new QFrame(this);
    m_pMeterFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pMeterFrame->setFixedSize(kMeterWidth, kMeterHeight);
    auto* middle = new QHBoxLayout;
    middle->addWidget(panel, 1);
    middle->addWidget(m_pMeterFrame);
    layout->addLayout(middle);

    auto* row = new QHBoxLayout;
    // Handlers, captions, ids, icons, m_Buttons and the states used in ApplyButtons share one
    // index, so a reordering must touch all of them. Index 3, for example, pairs OnPlay with the
    // SP_MediaPlay icon.
    const std::array<void (CCadenzoView::*)(), kViewButtonCount> handlers = {
        &CCadenzoView::OnRewind, &CCadenzoView::OnStop,   &CCadenzoView::OnPause,
        &CCadenzoView::OnPlay,   &CCadenzoView::OnMoveUp, &CCadenzoView::OnMoveDown,
        &CCadenzoView::OnDelete, &CCadenzoView::OnImport, &CCadenzoView::OnProperties,
        &CCadenzoView::OnOutput};
    for (int b = 0; b < kViewButtonCount; ++b) {
        auto* button = new QPushButton(QString::fromUtf8(kButtonCaptions[b]), this);
        button->setObjectName(QStringLiteral("button%1").arg(kButtonIds[b]));
        button->setIcon(style()->standardIcon(kButtonIcons[b]));
        // Copied so that the lambda can hold it by value; the handlers array is gone once this
        // method returns.
        const auto handler = handlers[b];
        QObject::connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        row->addWidget(button);
        m_Buttons[b] = button;
    }
    layout->addLayout(row);

    QObject::connect(m_pList, &QTableWidget::itemSelectionChanged, this, [this] { OnListClick(); });
    QObject::connect(m_pList, &QTableWidget::cellDoubleClicked, this,
                     [this](int, int) { OnListDoubleClick(); });
}

void CCadenzoView::OnInitialUpdate()
{
    // The meter, columns and timer are set up once; later calls only refresh the list and the
    // buttons.
    if (!m_bInitialised) {
        m_bInitialised = true;
        m_pMeter = new CPlayGYMView(m_pMeterFrame);
        // One pixel is left free on each side for the frame's border: inside 200 by 120 the meter
        // gets 198 by 118.
        m_pMeter->setGeometry(m_pMeterFrame->rect().adjusted(1, 1, -1, -1));
        m_pMeter->show();
        SetPreviewMeter(m_pMeter);
        const std::vector<std::string> headers(kListHeaders.begin(), kListHeaders.end());
        const std::vector<int> percents(kListPercents.begin(), kListPercents.end());
        m_pList->SetupColumns(&headers, &percents);
        m_Timer.start();
    }
    RefillList();
    UpdatePlayButtons();
}

void CCadenzoView::ClearPlayPanel()
{
    m_pName->clear();
    m_pTime->clear();
}

void CCadenzoView::RefillList()
{
    // Clearing and reselecting rows would otherwise emit selection changes, and OnListClick would
    // pass those passing selections to m_Commands while the list is half built. The blocker lasts
    // until the method returns.
    const QSignalBlocker quiet(m_pList);
    m_pList->DeleteAllRows();
    const uint32_t window_text = 0;
    const int count = static_cast<int>(m_Doc.GetFileCount());
    for (int i = 0; i < count; ++i) {
        const RowTexts texts = FileRowTexts(m_Doc, i);
        const int row = m_pList->AddRow(std::vector<std::string>(texts.begin(), texts.end()));
        if (CMyLParam* data = m_pList->ItemData(row))
            ColourFileRow(*data, row, window_text);
    }
    m_pList->setEnabled(count > 0);
    // Rebuilding dropped the selection, so it is restored from the document's current file.
    m_pList->SelectRow(m_Doc.GetCurrentFile());
    // With the signals blocked OnListClick does not run, so the buttons are refreshed here.
    UpdateEditButtons();
}

void CCadenzoView::ApplyButtons()
{
    const ButtonStates on = m_Commands.Buttons();
    for (int b = 0; b < kViewButtonCount; ++b)
        m_Buttons[b]->setEnabled(on[b]);
}

// Both names refresh the whole row of buttons, so calling either one is enough.
void CCadenzoView::UpdateEditButtons() { ApplyButtons(); }
void CCadenzoView::UpdatePlayButtons() { ApplyButtons(); }

void CCadenzoView::MarkModified()
{
    // The callback is optional; calling an empty std::function would throw.
    if (modified)
        modified();
}

void CCadenzoView::OnRewind() { m_Commands.OnRewind(); }

void CCadenzoView::OnStop()
{
    m_Commands.OnStop();
    UpdatePlayButtons();
}

void CCadenzoView::OnPause()
{
    m_Commands.OnPause();
    UpdatePlayButtons();
}

void CCadenzoView::OnPlay()
{
    // Starting playback is the only place that fills the name and time labels, so they keep their
    // texts after a stop.
    const PlayPanel panel = m_Commands.OnPlay();
    m_pName->setText(QString::fromStdString(panel.name));
    m_pTime->setText(QString::fromStdString(panel.time));
    UpdatePlayButtons();
}

void CCadenzoView::OnMoveUp()
{
    // A false result leaves the list as it is and does not mark the document modified.
    if (!m_Commands.OnMoveUp())
        return;
    RefillList();
    MarkModified();
}

void CCadenzoView::OnMoveDown()
{
    if (!m_Commands.OnMoveDown())
        return;
    RefillList();
    MarkModified();
}

void CCadenzoView::OnDelete()
{
    if (!m_Commands.OnDelete())
        return;
    RefillList();
    UpdatePlayButtons();
    MarkModified();
}

void CCadenzoView::OnImport()
{
    const std::vector<std::string> paths = m_Dialogs.import_files(this);
    if (paths.empty())
        return;
    m_Commands.ImportFiles(paths);
    RefillList();
    UpdatePlayButtons();
    MarkModified();
}

void CCadenzoView::OnProperties()
{
    if (!m_Commands.CanEditProperties())
        return;
    // The dialog edits this copy; the document sees the values only through ApplySettings, after
    // acceptance.
    FileSettings settings = m_Commands.CurrentSettings();
    if (!m_Dialogs.settings(this, settings))
        return;
    m_Commands.ApplySettings(settings);
    RefillList();
    MarkModified();
}

// Output does not mark the document modified. The tool settings are default-constructed on each
// call.
void CCadenzoView::OnOutput()
{
    const std::optional<std::string> target = m_Dialogs.output_path(this);
    if (!target)
        return;
    OutputMusicObject(m_Doc, *target, ToolchainSettings{}, m_Messages, m_Progress);
}

void CCadenzoView::OnListClick()
{
    m_Commands.SelectRow(m_pList->FirstSelectedRow());
    UpdateEditButtons();
}

void CCadenzoView::OnListDoubleClick()
{
    if (m_Commands.CanEditProperties())
        OnProperties();
}

void CCadenzoView::OnTimer()
{
    // The buttons are refreshed only when the command object asks for it, not on every tick.
    if (m_Commands.OnTimer())
        UpdatePlayButtons();
}

}  // namespace cadenzo

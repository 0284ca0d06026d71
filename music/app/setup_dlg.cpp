/*
 * Edits a polyphony and a channel mask through public members that the caller fills before showing
 * the dialog. Showing copies them into the controls; OK checks the controls and copies them back,
 * while Cancel leaves them as they were. The controls are children of the dialog, so Qt deletes
 * them and the stored pointers own nothing.
 */
#include "setup_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app_texts.h"

namespace cadenzo {

CSetupDlg::CSetupDlg(IMessageBox& messages, QWidget* parent) : QDialog(parent), m_Messages(messages)
{
    setWindowTitle(QString::fromUtf8(texts::kSetupCaption));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    m_pName = new QLineEdit(this);
    m_pName->setReadOnly(true);
    m_pName->setMinimumWidth(320);
    m_pSpin = new QSpinBox(this);
    m_pSpin->setRange(kMinPolyphony, kMaxPolyphony);
    fields->addWidget(new QLabel(QString::fromUtf8(texts::kFileNameLabel), this), 0, 0);
    fields->addWidget(m_pName, 0, 1);
    fields->addWidget(new QLabel(QString::fromUtf8(texts::kPolyphonyLabel), this), 1, 0);
    fields->addWidget(m_pSpin, 1, 1, Qt::AlignLeft);
    layout->addLayout(fields);
    auto* group = new QGroupBox(QString::fromUtf8(texts::kChannelsLabel), this);
    auto* boxes = new QGridLayout(group);
    for (int i = 0; i < kSetupChannels; ++i) {
        m_Channels[i] = new QCheckBox(QStringLiteral("Channel%1").arg(i + 1), group);
        // Three boxes go in each row: Channel5 has i = 4 and lands in row 1, column 1.
        boxes->addWidget(m_Channels[i], i / 3, i % 3);
    }
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this connection reaches the override below with its channel check.
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CSetupDlg::showEvent(QShowEvent* event)
{
    // The members are set after construction, so the controls can be filled only now.
    LoadControls();
    QDialog::showEvent(event);
}

void CSetupDlg::LoadControls()
{
    m_pName->setText(QString::fromStdString(m_strFileName));
    // The spin box limits the value to its range, so a polyphony of 0 appears as 1.
    m_pSpin->setValue(m_byPolyphony);
    const ChannelChecks checks = ChecksFromMask(m_byChannelMask);
    for (int i = 0; i < kSetupChannels; ++i)
        m_Channels[i]->setChecked(checks[i]);
}

void CSetupDlg::accept()
{
    ChannelChecks checks{};
    for (int i = 0; i < kSetupChannels; ++i)
        checks[i] = m_Channels[i]->isChecked();
    const std::optional<uint8_t> mask = MaskFromChecks(checks);
    if (!mask) {
        m_Messages.Show(texts::kNoChannelBesides6);
        // Returning without calling the base accept keeps the dialog open with the user's choices,
        // and neither member has changed yet.
        return;
    }
    m_byChannelMask = *mask;
    m_byPolyphony = static_cast<uint8_t>(m_pSpin->value() & 0xFF);
    // The base call closes the dialog with the accepted result, so both members must be stored
    // before it.
    QDialog::accept();
}

}  // namespace cadenzo

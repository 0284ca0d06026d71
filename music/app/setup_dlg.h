// The per-file settings dialog of MIDI conversion: polyphony and the
// channels the song may use.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <array>
#include <cstdint>
#include <string>

#include "panel_values.h"
#include "host_interfaces.h"

namespace cadenzo {

class CSetupDlg final : public QDialog {
public:
    CSetupDlg(IMessageBox& messages, QWidget* parent);

    // Set before exec(), read after OK.
    uint8_t m_byChannelMask = 0;
    uint8_t m_byPolyphony = 1;
    std::string m_strFileName;

    void showEvent(QShowEvent* event) override;
    void accept() override;

    QLineEdit* NameEdit() { return m_pName; }
    QSpinBox* PolyphonySpin() { return m_pSpin; }
    QCheckBox* ChannelBox(int i) { return m_Channels[i]; }

private:
    void LoadControls();
    IMessageBox& m_Messages;
    QLineEdit* m_pName;
    QSpinBox* m_pSpin;
    std::array<QCheckBox*, kSetupChannels> m_Channels{};
};

}  // namespace cadenzo

// The converter's main view: the file list, the ten command buttons, the
// play panel and the level meter.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "color_list_ctrl.h"
#include "play_gym_view.h"
#include "view_commands.h"
#include "cadenzo_doc.h"

namespace cadenzo {

inline constexpr int kViewTimerMs = 100;

// The view's questions to the user, replaceable so that tests answer them.
struct ViewDialogs {
    std::function<std::vector<std::string>(QWidget*)> import_files;
    std::function<std::optional<std::string>(QWidget*)> output_path;
    // Edits the settings; false on Cancel.
    std::function<bool(QWidget*, FileSettings&)> settings;
};

ViewDialogs StandardViewDialogs(IMessageBox& messages);

class CCadenzoView final : public QWidget {
public:
    CCadenzoView(CCadenzoDoc& doc, IMessageBox& messages, IProgress& progress, ViewDialogs dialogs,
                 QWidget* parent);
    ~CCadenzoView() override;

    void OnInitialUpdate();
    // After a new document: the play panel names no file.
    void ClearPlayPanel();
    void RefillList();
    void UpdateEditButtons();
    void UpdatePlayButtons();

    void OnRewind();
    void OnStop();
    void OnPause();
    void OnPlay();
    void OnMoveUp();
    void OnMoveDown();
    void OnDelete();
    void OnImport();
    void OnProperties();
    void OnOutput();
    void OnListClick();
    void OnListDoubleClick();
    void OnTimer();

    CColorListCtrl* List() { return m_pList; }
    QPushButton* Button(ViewButton b) { return m_Buttons[b]; }
    QLabel* PlayingName() { return m_pName; }
    QLabel* PlayingTime() { return m_pTime; }
    CPlayGYMView* Meter() { return m_pMeter; }
    const ViewCommands& Commands() const { return m_Commands; }
    // Called whenever the document was marked modified.
    std::function<void()> modified;

private:
    void BuildControls();
    void ApplyButtons();
    void MarkModified();

    CCadenzoDoc& m_Doc;
    IMessageBox& m_Messages;
    IProgress& m_Progress;
    ViewDialogs m_Dialogs;
    ViewCommands m_Commands;
    bool m_bInitialised = false;
    CColorListCtrl* m_pList = nullptr;
    QFrame* m_pMeterFrame = nullptr;
    CPlayGYMView* m_pMeter = nullptr;
    QLabel* m_pName = nullptr;
    QLabel* m_pTime = nullptr;
    std::array<QPushButton*, kViewButtonCount> m_Buttons{};
    QTimer m_Timer;
};

}  // namespace cadenzo

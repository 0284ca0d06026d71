// CDebuggerDlg: the main dialog. It lays out the controls, turns their
// commands into calls of debugger_logic and shows what the logic gives it.
#pragma once

#include "core_api.h"
#include "debugger_logic.h"
#include "debugger_view.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTimer;
class CMultiColumnCombo;
class CPaletteCell;
class CFmRegisterDlg;
class CRamDumpDlg;
class CVariableSpyDlg;
class core_bridge;

class CDebuggerDlg : public QDialog, public debugger_view {
    Q_OBJECT
public:
    // In milliseconds: four ticks a second, which also moves the title by four characters a
    // second.
    static constexpr int REFRESH_MS = 250;
    // Must match the number of LAYER_LABELS, and may not exceed 8 because set_layer keeps only
    // three bits of the index.
    static constexpr int LAYER_COUNT = 8;

    // start_dir: where "DebugInfo.txt" and the screen shots go.
    CDebuggerDlg(const core_api& core, const std::string& start_dir, locked_runner run_locked = {},
                 QWidget* parent = nullptr);
    // Defined in the source file, where core_bridge is a complete type, as the deleter of bridge_
    // requires.
    ~CDebuggerDlg() override;

    // The reference is valid only as long as the dialog exists.
    debugger_logic& logic() { return *logic_; }
    // The control of type W whose object name is the control id id, or
    // null when there is none.
    template <class W = QWidget>
    W* control(int id) const
    {
        return findChild<W*>(QString::number(id));
    }
    // The viewer belongs to the dialog, so callers must not delete it.
    CFmRegisterDlg* fm_viewer() const { return fm_; }

    // debugger_view
    void set_title(const std::string& title) override;
    // Indexes 0 to 7 mean D0 to D7 and 8 to 15 mean A0 to A7.
    void set_register_text(int index, const std::string& text) override;
    // sr_bit is the bit's place in the status register, not in the core's flag word; the logic
    // translates between them.
    void set_flag(int sr_bit, bool on) override;
    void set_history(const std::vector<text_row>& rows, int selected) override;
    void set_palette(int index, uint16_t word) override;
    void set_vdp_text(int index, const std::string& text) override;
    void set_run_caption(const std::string& caption) override;
    void set_rom_controls_enabled(bool on) override;
    void set_break_rows(const std::vector<text_row>& rows, bool enabled) override;
    void set_watch_rows(const std::vector<text_row>& rows, bool enabled) override;
    int selected_break_row() override;
    int selected_watch_row() override;
    void select_break_row(int row) override;
    void select_watch_row(int row) override;
    void message(const std::string& text, box_icon icon) override;
    // For this and the four methods below, false means that the user cancelled and the argument
    // was not changed.
    bool choose_rom_file(std::string& path) override;
    bool choose_report_file(std::string& path) override;
    bool edit_break_point(break_point_values& values) override;
    bool edit_watch_point(watch_point_values& values) override;
    bool edit_register(const std::string& caption, const std::string& old_value,
                       std::string& new_value) override;

public slots:
    void done(int result) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A command button and the command of the logic that it runs.
    struct command_button {
        const char* text;
        int id;
        // Address of the dialog member that receives the new button.
        QPushButton** button;
        void (debugger_logic::*command)();
    };

    QLayout* build_commands();
    QWidget* build_registers();
    QWidget* build_flags();
    QWidget* build_palette();
    QWidget* build_points();
    QWidget* build_vdp();
    QWidget* build_layers();
    QWidget* build_functions();
    QPushButton* button(const command_button& c);
    void fill_combo(CMultiColumnCombo* combo, int columns, const std::vector<text_row>& rows);
    void create_viewers();

    // Only a reference is kept, so the core's table must outlive the dialog.
    const core_api& core_;
    // Declared before logic_ and therefore destroyed after it. Its handler uses logic_, so no code
    // may be delivered once the members start to go.
    std::unique_ptr<core_bridge> bridge_;
    std::unique_ptr<debugger_logic> logic_;
    // The controls here and below are plain pointers because Qt's parent widgets own them. They
    // are null until the build methods run in the constructor.
    std::array<QLabel*, 16> registers_{};
    // Indexed by status register bit, so element 15 is the leftmost box.
    std::array<QCheckBox*, 16> flags_{};
    std::array<CPaletteCell*, VANTRIX_PALETTE_ENTRIES> palette_{};
    std::array<QLineEdit*, VANTRIX_VDP_REGISTERS> vdp_{};
    CMultiColumnCombo* history_ = nullptr;
    CMultiColumnCombo* breaks_ = nullptr;
    CMultiColumnCombo* watches_ = nullptr;
    QPushButton* load_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* run_pause_ = nullptr;
    QPushButton* step_ = nullptr;
    QPushButton* report_ = nullptr;
    QPushButton* shot_ = nullptr;
    QPushButton* break_append_ = nullptr;
    QPushButton* break_delete_ = nullptr;
    QPushButton* break_edit_ = nullptr;
    QPushButton* watch_append_ = nullptr;
    QPushButton* watch_delete_ = nullptr;
    QPushButton* watch_edit_ = nullptr;
    std::array<QCheckBox*, LAYER_COUNT> layer_{};
    QCheckBox* ram_box_ = nullptr;
    QCheckBox* fm_box_ = nullptr;
    QCheckBox* spy_box_ = nullptr;
    CFmRegisterDlg* fm_ = nullptr;
    CRamDumpDlg* ram_ = nullptr;
    CVariableSpyDlg* spy_ = nullptr;
    QTimer* timer_ = nullptr;
    // Shared by done and the destructor so that the logic is stopped by whichever comes first, and
    // only once.
    bool stopped_ = false;
};

// The program's icon, drawn in code.
QIcon sondrel_icon();

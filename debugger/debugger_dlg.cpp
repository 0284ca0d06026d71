/*
 * Builds the debugger's window and acts as the view of debugger_logic. User actions go from Qt
 * signals to methods of the logic, and results come back through the debugger_view overrides,
 * which write them to the controls kept in members. A timer calls the logic every REFRESH_MS, and
 * the bridge's handler passes report codes to on_report. The controls must exist before
 * logic_->start, because that call already sends registers, flags and lists to the view. Closing
 * goes through done, which stops the logic once; the destructor does so for a dialog that was not
 * closed.
 */
#include "debugger_dlg.h"

#include "core_bridge.h"
#include "editor_dialogs.h"
#include "multi_column_combo.h"
#include "palette_cell.h"
#include "viewers.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <initializer_list>
#include <tuple>

namespace {

// Some of these numbers are the base of a run, and a control in the run has the base plus its
// index: D3 is 1006 and palette entry 5 is 1041. A new id must stay clear of the whole run, not
// just of its base.
constexpr int ID_LOAD = 1000, ID_RESET = 1001, ID_RUN_PAUSE = 1002, ID_STEP = 1101;
constexpr int ID_D0 = 1003, ID_A0 = 1011, ID_FLAG_HIGH = 1019, ID_FLAG_LOW = 1028;
constexpr int ID_PALETTE = 1036, ID_VDP = 1108, ID_LAYER = 1132;
constexpr int ID_BREAKS = 1102, ID_BREAK_APPEND = 1103, ID_BREAK_DELETE = 1104, ID_BREAK_EDIT = 1105;
constexpr int ID_HISTORY = 1169, ID_REPORT = 1174, ID_WATCHES = 1180;
constexpr int ID_WATCH_APPEND = 1182, ID_WATCH_DELETE = 1184, ID_WATCH_EDIT = 1185;
constexpr int ID_RAM_BOX = 1200, ID_FM_BOX = 1201, ID_SPY_BOX = 1202, ID_SHOT = 1270;
// Each count must cover the cells of a row that the logic sends. A history row, for example, has
// four: row number, address, opcode word and disassembly.
constexpr int BREAK_COLUMNS = 5, WATCH_COLUMNS = 3, HISTORY_COLUMNS = 4;

constexpr const char* INITIAL_CAPTION = "Only Test KESTROM Core(By:Brannik Studio)";
// The index of a label is also the bit that build_layers passes to set_layer, so "Low B" is bit 0
// and "High Spr" is bit 7. Reordering the labels would make the boxes switch other layers.
constexpr const char* LAYER_LABELS[CDebuggerDlg::LAYER_COUNT] = {
    "Low B", "Low A", "Low Win", "Low Spr", "High B", "High A", "High Win", "High Spr"};

// The labels of the flag boxes by status register bit; the rest are blank.
const char* flag_label(int bit)
{
    switch (bit) {
    case 15: return "T";
    case 13: return "S";
    case 10: return "I2";
    case 9: return "I1";
    case 8: return "I0";
    case 4: return "X";
    case 3: return "N";
    case 2: return "Z";
    case 1: return "V";
    case 0: return "C";
    default: return "";
    }
}

// Each control keeps its number from the dialog's control ids as its object
// name: the tests find the controls by it.
void name_control(QWidget* w, int id) { w->setObjectName(QString::number(id)); }

// The pointers are used unchecked, so the controls must have been built before the logic first
// calls the view.
void enable_all(std::initializer_list<QWidget*> widgets, bool on)
{
    for (QWidget* w : widgets)
        w->setEnabled(on);
}

// A sunken value field that runs a callback when pressed with any mouse button. The base class
// handler is not called, and the callback must not be empty.
class click_label : public QLabel {
public:
    explicit click_label(std::function<void()> on_click) : on_click_(std::move(on_click))
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setMinimumWidth(70);
    }

protected:
    void mousePressEvent(QMouseEvent*) override { on_click_(); }

private:
    std::function<void()> on_click_;
};

}  // namespace

// Draws a white bold S on a blue rounded square of 28 pixels, centred in a transparent 32 by 32
// pixmap. Like any QPixmap, it needs the QGuiApplication to exist.
QIcon sondrel_icon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x20, 0x40, 0xA0));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 28, 28, 6, 6);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(20);
    p.setFont(f);
    p.drawText(pixmap.rect(), Qt::AlignCenter, "S");
    return QIcon(pixmap);
}

// The order of the steps matters: the logic comes before the bridge whose handler calls it, the
// controls before start, which fills them, and the viewers after start has initialised the core.
CDebuggerDlg::CDebuggerDlg(const core_api& core, const std::string& start_dir, locked_runner run_locked,
                           QWidget* parent)
    : QDialog(parent), core_(core)
{
    setWindowTitle(INITIAL_CAPTION);
    setWindowIcon(sondrel_icon());
    // An empty runner is replaced here, because the logic itself would fall back on a plain call,
    // which does not serve reports while it waits.
    if (!run_locked)
        run_locked = core_bridge::run_serving_reports;
    logic_ = std::make_unique<debugger_logic>(core_, *this, run_locked);
    bridge_ = std::make_unique<core_bridge>([this](int code) { logic_->on_report(code); });

    auto* top = new QGridLayout(this);
    top->addLayout(build_commands(), 0, 0, 1, 2);
    top->addWidget(build_registers(), 1, 0);
    top->addWidget(build_flags(), 2, 0);
    top->addWidget(build_vdp(), 1, 1, 2, 1);
    history_ = new CMultiColumnCombo;
    name_control(history_, ID_HISTORY);
    top->addWidget(history_, 3, 0, 1, 2);
    top->addWidget(build_points(), 4, 0, 1, 2);
    top->addWidget(build_palette(), 5, 0, 1, 2);
    top->addWidget(build_layers(), 6, 0);
    top->addWidget(build_functions(), 6, 1);

    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { logic_->on_timer(); });
    // An early tick does no harm: on_timer leaves the core alone until start has set its started_
    // flag.
    timer_->start(REFRESH_MS);
    // The history columns are set up once here, before start sends the first rows. set_history
    // only resets the rows, unlike fill_combo, which sets up the columns on each call.
    history_->setup(HISTORY_COLUMNS, 0, 0, CMultiColumnCombo::GRID_STYLE);
    logic_->start(core_bridge::callback, start_dir);
    // These changes do not reach set_layer, since Qt emits clicked for user clicks and not for
    // setChecked. They only bring the boxes in line with the ALL_LAYERS mask that start has
    // already stored.
    for (QCheckBox* c : layer_)
        c->setChecked(true);
    create_viewers();
}

// Covers a dialog destroyed without passing through done. The logic must be stopped here, while
// the members it calls back into are still alive.
CDebuggerDlg::~CDebuggerDlg()
{
    if (!stopped_) {
        stopped_ = true;
        logic_->stop();
    }
}

// QDialog's accept and reject both end here, so every ordinary way of closing stops the logic
// before the dialog hides.
void CDebuggerDlg::done(int result)
{
    if (!stopped_) {
        // The flag is set before stop is called, so a second close arriving during that call does
        // not stop the logic again.
        stopped_ = true;
        // on_timer scrolls the title even after the logic has stopped, so the timer has to be
        // ended separately.
        timer_->stop();
        logic_->stop();
    }
    QDialog::done(result);
}

// Makes one button from a table row, stores it in the dialog member that the row points to and
// returns it for the caller's layout.
QPushButton* CDebuggerDlg::button(const command_button& c)
{
    auto* b = new QPushButton(c.text);
    // With auto default on, Enter would press one of the buttons instead of reaching
    // keyPressEvent.
    b->setAutoDefault(false);
    name_control(b, c.id);
    // The command is copied into the lambda because the row belongs to a local table of the
    // caller, which is gone by the time of a click. The get() is needed since unique_ptr has no
    // ->* operator.
    connect(b, &QPushButton::clicked, this, [this, command = c.command] { (logic_.get()->*command)(); });
    *c.button = b;
    return b;
}

QLayout* CDebuggerDlg::build_commands()
{
    const command_button commands[] = {
        {"Load ...", ID_LOAD, &load_, &debugger_logic::load},
        {"Reset", ID_RESET, &reset_, &debugger_logic::reset},
        {"Pause", ID_RUN_PAUSE, &run_pause_, &debugger_logic::run_pause},
        {"Step", ID_STEP, &step_, &debugger_logic::step},
        {"Make Infor...", ID_REPORT, &report_, &debugger_logic::bug_report},
        {"Screen Shot", ID_SHOT, &shot_, &debugger_logic::screen_shot},
    };
    auto* row = new QHBoxLayout;
    for (const command_button& c : commands)
        row->addWidget(button(c));
    return row;
}

// Indexes 0 to 7 are the data registers and 8 to 15 the address registers, side by side in two
// pairs of columns. Index 10, for example, becomes "A2:" with id 1013, in row 2, columns 2 and 3.
QWidget* CDebuggerDlg::build_registers()
{
    auto* box = new QGroupBox;
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < 16; ++i) {
        auto* label = new click_label([this, i] { logic_->edit_register(i); });
        name_control(label, i < 8 ? ID_D0 + i : ID_A0 + i - 8);
        registers_[static_cast<size_t>(i)] = label;
        const int col = i < 8 ? 0 : 2;
        grid->addWidget(new QLabel(QString("%1%2:").arg(i < 8 ? 'D' : 'A').arg(i & 7)), i & 7, col);
        grid->addWidget(label, i & 7, col + 1);
    }
    return box;
}

// Lays the bits out from 15 on the left to 0 on the right. The boxes are disabled because they
// only display: set_flag is what changes them.
QWidget* CDebuggerDlg::build_flags()
{
    auto* box = new QGroupBox("Flag:");
    auto* row = new QHBoxLayout(box);
    for (int bit = 15; bit >= 0; --bit) {
        auto* c = new QCheckBox(flag_label(bit));
        c->setEnabled(false);
        // The two halves have separate bases: bits 15 to 8 get 1019 to 1026 and bits 7 to 0 get
        // 1028 to 1035, so 1027 stays unused.
        name_control(c, bit >= 8 ? ID_FLAG_HIGH + 15 - bit : ID_FLAG_LOW + 7 - bit);
        flags_[static_cast<size_t>(bit)] = c;
        row->addWidget(c);
    }
    return box;
}

QWidget* CDebuggerDlg::build_palette()
{
    auto* box = new QGroupBox;
    auto* grid = new QGridLayout(box);
    grid->setSpacing(1);
    // Sixteen cells make a row, so entry 17 sits in row 1, column 1.
    for (int i = 0; i < VANTRIX_PALETTE_ENTRIES; ++i) {
        auto* cell = new CPaletteCell;
        name_control(cell, ID_PALETTE + i);
        palette_[static_cast<size_t>(i)] = cell;
        grid->addWidget(cell, i / 16, i % 16);
    }
    return box;
}

// Each list spans three columns and has its three buttons beneath it. The order of the table
// decides this: the first three commands land in columns 0 to 2 under the break points, the rest
// in 3 to 5 under the watch points.
QWidget* CDebuggerDlg::build_points()
{
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    breaks_ = new CMultiColumnCombo;
    watches_ = new CMultiColumnCombo;
    name_control(breaks_, ID_BREAKS);
    name_control(watches_, ID_WATCHES);
    grid->addWidget(new QLabel("Break Point:"), 0, 0);
    grid->addWidget(breaks_, 1, 0, 1, 3);
    grid->addWidget(new QLabel("Watch Point:"), 0, 3);
    grid->addWidget(watches_, 1, 3, 1, 3);
    const command_button commands[] = {
        {"Append...", ID_BREAK_APPEND, &break_append_, &debugger_logic::append_break_point},
        {"Delete", ID_BREAK_DELETE, &break_delete_, &debugger_logic::delete_break_point},
        {"Edit...", ID_BREAK_EDIT, &break_edit_, &debugger_logic::edit_break_point},
        {"Append...", ID_WATCH_APPEND, &watch_append_, &debugger_logic::append_watch_point},
        {"Delete", ID_WATCH_DELETE, &watch_delete_, &debugger_logic::delete_watch_point},
        {"Edit...", ID_WATCH_EDIT, &watch_edit_, &debugger_logic::edit_watch_point},
    };
    int column = 0;
    for (const command_button& c : commands)
        grid->addWidget(button(c), 2, column++);
    return box;
}

QWidget* CDebuggerDlg::build_vdp()
{
    auto* box = new QGroupBox;
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < VANTRIX_VDP_REGISTERS; ++i) {
        auto* e = new QLineEdit;
        e->setReadOnly(true);
        e->setMaximumWidth(32);
        name_control(e, ID_VDP + i);
        vdp_[static_cast<size_t>(i)] = e;
        // Twelve registers make a column, each taking a label and a field: register 13 goes to row
        // 1, with its label in column 2 and its field in column 3. The number is padded to two
        // decimal digits, as in "R05:".
        grid->addWidget(new QLabel(QString("R%1:").arg(i, 2, 10, QChar('0'))), i % 12, i / 12 * 2);
        grid->addWidget(e, i % 12, i / 12 * 2 + 1);
    }
    return box;
}

QWidget* CDebuggerDlg::build_layers()
{
    auto* box = new QGroupBox("Layer Ctl:");
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < LAYER_COUNT; ++i) {
        auto* c = new QCheckBox(LAYER_LABELS[i]);
        name_control(c, ID_LAYER + i);
        layer_[static_cast<size_t>(i)] = c;
        grid->addWidget(c, i / 4, i % 4);
        // The clicked signal carries the new state of the box, and i is captured by value because
        // the loop variable is gone when a click comes.
        connect(c, &QCheckBox::clicked, this, [this, i](bool on) { logic_->set_layer(i, on); });
    }
    return box;
}

// Creates the three viewer boxes through pointers to their members; the connections to the viewers
// wait for create_viewers.
QWidget* CDebuggerDlg::build_functions()
{
    auto* box = new QGroupBox("Debug Function: ");
    auto* row = new QVBoxLayout(box);
    const std::tuple<const char*, int, QCheckBox**> boxes[] = {
        {"RAM List", ID_RAM_BOX, &ram_box_},
        {"FMReg List", ID_FM_BOX, &fm_box_},
        {"Variable Spy", ID_SPY_BOX, &spy_box_},
    };
    for (auto [label, id, member] : boxes) {
        auto* c = new QCheckBox(label);
        name_control(c, id);
        *member = c;
        row->addWidget(c);
    }
    // Only the FM-register viewer can be opened from the dialog.
    ram_box_->setVisible(false);
    // Qt keeps an explicitly hidden child hidden when its parent is shown, so hiding the boxes
    // once, before the dialog appears, is enough. They must still exist, as create_viewers reads
    // their state.
    spy_box_->setVisible(false);
    spy_box_->setEnabled(false);
    return box;
}

// Ties each viewer to its box: the box decides whether the viewer is visible, at first and after
// each change. The viewers get this dialog as parent, so Qt deletes them with it.
void CDebuggerDlg::create_viewers()
{
    ram_box_->setChecked(false);
    ram_ = new CRamDumpDlg(core_, this);
    fm_ = new CFmRegisterDlg(core_, this);
    spy_ = new CVariableSpyDlg(this);
    const std::pair<QCheckBox*, QDialog*> pairs[] = {{ram_box_, ram_}, {fm_box_, fm_}, {spy_box_, spy_}};
    for (auto [box, viewer] : pairs) {
        viewer->setVisible(box->isChecked());
        // Using toggled rather than clicked lets a setChecked from code show or hide the viewer
        // too.
        connect(box, &QCheckBox::toggled, viewer, &QWidget::setVisible);
    }
    ram_->refresh();
    fm_->refresh();
    spy_->refresh();
    // A viewer closed by its own window must clear its box. Otherwise the box would stay checked,
    // and the next click would only clear it instead of reopening the viewer.
    connect(ram_, &CRamDumpDlg::closed, this, [this] { ram_box_->setChecked(false); });
    connect(fm_, &CFmRegisterDlg::closed, this, [this] { fm_box_->setChecked(false); });
}

void CDebuggerDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction("关于 Sondrel(&A)...", this, [this] {
        QMessageBox::about(this, "关于 Sondrel", "Sondrel, the debugger of the console kit.");
    });
    menu.exec(event->globalPos());
}

void CDebuggerDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter closes the dialog as Escape does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // accept leads to done, so this route stops the logic too.
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDebuggerDlg::set_title(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

void CDebuggerDlg::set_register_text(int index, const std::string& text)
{
    // The mask brings an index past 15 back into the array: 16 addresses D0 again.
    registers_[static_cast<size_t>(index & 15)]->setText(QString::fromStdString(text));
}

void CDebuggerDlg::set_flag(int sr_bit, bool on)
{
    flags_[static_cast<size_t>(sr_bit & 15)]->setChecked(on);
}

// Replaces the whole content of a list: columns first, then the old rows out, then each cell by
// row and column. A row may be shorter than the column count.
void CDebuggerDlg::fill_combo(CMultiColumnCombo* combo, int columns, const std::vector<text_row>& rows)
{
    combo->setup(columns, 0, 0, CMultiColumnCombo::GRID_STYLE);
    combo->reset();
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            combo->add_item(static_cast<int>(r), static_cast<int>(c),
                            QString::fromStdString(rows[r][c]));
}

void CDebuggerDlg::set_history(const std::vector<text_row>& rows, int selected)
{
    history_->reset();
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            history_->add_item(static_cast<int>(r), static_cast<int>(c),
                               QString::fromStdString(rows[r][c]));
    history_->set_selection(selected);
}

void CDebuggerDlg::set_palette(int index, uint16_t word)
{
    palette_[static_cast<size_t>(index & 63)]->set_colour(word);
}

void CDebuggerDlg::set_vdp_text(int index, const std::string& text)
{
    vdp_[static_cast<size_t>(index % VANTRIX_VDP_REGISTERS)]->setText(QString::fromStdString(text));
}

void CDebuggerDlg::set_run_caption(const std::string& caption)
{
    run_pause_->setText(QString::fromStdString(caption));
}

void CDebuggerDlg::set_rom_controls_enabled(bool on)
{
    // Load and Screen Shot are left out, so they work without a ROM. The delete and edit buttons
    // are left out as well, because they follow the state of their lists.
    enable_all({break_append_, watch_append_, reset_, run_pause_, step_, report_}, on);
}

void CDebuggerDlg::set_break_rows(const std::vector<text_row>& rows, bool enabled)
{
    fill_combo(breaks_, BREAK_COLUMNS, rows);
    // The list and the buttons that act on its selected row are switched together; Append follows
    // the ROM state instead.
    enable_all({breaks_, break_delete_, break_edit_}, enabled);
}

void CDebuggerDlg::set_watch_rows(const std::vector<text_row>& rows, bool enabled)
{
    fill_combo(watches_, WATCH_COLUMNS, rows);
    enable_all({watches_, watch_delete_, watch_edit_}, enabled);
}

int CDebuggerDlg::selected_break_row() { return breaks_->currentIndex(); }

int CDebuggerDlg::selected_watch_row() { return watches_->currentIndex(); }

void CDebuggerDlg::select_break_row(int row) { breaks_->set_selection(row); }

void CDebuggerDlg::select_watch_row(int row) { watches_->set_selection(row); }

void CDebuggerDlg::message(const std::string& text, box_icon icon)
{
    // The icon's numeric value is the index here, so the order must match the values of box_icon,
    // and a new value needs an entry.
    const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Question,
                                       QMessageBox::Critical};
    QMessageBox box(icons[static_cast<int>(icon)], "Sondrel", QString::fromStdString(text),
                    QMessageBox::Ok, this);
    box.exec();
}

// Runs a modal file dialog. On cancel it returns false and leaves path as it was.
bool CDebuggerDlg::choose_rom_file(std::string& path)
{
    QFileDialog dialog(this, "Load SEGAROM File(Test)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix("bin");
    dialog.setNameFilters({"Genesis Roms (*.bin)", "All Files (*)"});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().first().toStdString();
    return true;
}

bool CDebuggerDlg::choose_report_file(std::string& path)
{
    QFileDialog dialog(this, "Save a Bug report");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets this one: "crash" becomes "crash.rep".
    dialog.setDefaultSuffix("rep");
    dialog.setNameFilter("Bug Report List(*.rep)");
    dialog.selectFile("DebugInfor.rep");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().first().toStdString();
    return true;
}

// The dialog starts from the given values, and they are replaced only when it is accepted, so a
// cancelled edit changes nothing.
bool CDebuggerDlg::edit_break_point(break_point_values& values)
{
    CBreakPointDlg dialog(values, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.values();
    return true;
}

bool CDebuggerDlg::edit_watch_point(watch_point_values& values)
{
    CWatchPointDlg dialog(values, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.values();
    return true;
}

// The new value is returned as the text the dialog gives, with no parsing here; new_value stays
// untouched on cancel.
bool CDebuggerDlg::edit_register(const std::string& caption, const std::string& old_value,
                                 std::string& new_value)
{
    CSetRegisterDlg dialog(QString::fromStdString(caption), QString::fromStdString(old_value), this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    new_value = dialog.value().toStdString();
    return true;
}

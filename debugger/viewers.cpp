/*
 * Shows the FM registers, the work RAM and a list of watched variables in three windows. The first
 * two run a timer: each tick reads the core again and puts the values into labels or a table
 * model, but only while the window is visible. Closing one of these two only hides it and emits
 * closed, so the same object can be shown again. FM labels are found by ids computed from register
 * numbers, so the constructor and fm_register_texts must go through the same constants. The
 * variable list has no timer and is rebuilt from its entries on refresh.
 */
#include "viewers.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// These twelve registers are read from part 0 and look the same for every channel.
constexpr int FM_COMMON_FIRST = 0x20;
constexpr int FM_COMMON_LAST = 0x2B;
// The first register of each group of three; a channel adds 0, 1 or 2 to it.
constexpr int FM_CHANNEL_REGS[] = {0xA0, 0xA4, 0xA8, 0xAC, 0xB0, 0xB4};
// Bases 0x30 to 0x90 in steps of 0x10 make seven rows.
constexpr int FM_OPERATOR_FIRST = 0x30;
constexpr int FM_OPERATOR_LAST = 0x90;
// The four columns are four registers apart, which leaves room for the channel offset of 0 to 2
// within each.
constexpr int FM_OPERATOR_COLUMNS[] = {0, 4, 8, 12};

// The mask limits the text to two digits whatever is passed in: 0x1FF gives "FF".
std::string hex2(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

std::string reg_label(int r)
{
    char text[8];
    std::snprintf(text, sizeof text, "R%02X", static_cast<unsigned>(r));
    return text;
}

}  // namespace

// Returns 46 pairs: 12 common, 6 channel and 28 operator registers. An id is built from the
// group's first register, so the same labels serve all channels and only the register read
// changes. Channel 4 gives part 1 and offset 1: id 1440 then shows register 0xA1.
std::vector<std::pair<int, std::string>> fm_register_texts(const core_api& core, int channel)
{
    std::vector<std::pair<int, std::string>> out;
    for (int r = FM_COMMON_FIRST; r <= FM_COMMON_LAST; ++r)
        out.emplace_back(FM_STATIC_BASE + r, hex2(core.GetFMRegister(0, r)));
    // Channels 0-2 are in part 0 and 3-5 in part 1. The value 6, for no button checked, gives part
    // 1 and offset 0, the same registers as channel 3.
    const int part = channel > 2 ? 1 : 0;
    const int c = channel % 3;
    for (int r : FM_CHANNEL_REGS)
        out.emplace_back(FM_STATIC_BASE + r, hex2(core.GetFMRegister(part, r + c)));
    for (int base = FM_OPERATOR_FIRST; base <= FM_OPERATOR_LAST; base += 0x10)
        for (int k : FM_OPERATOR_COLUMNS)
            out.emplace_back(FM_STATIC_BASE + base + k, hex2(core.GetFMRegister(part, base + k + c)));
    return out;
}

CFmRegisterDlg::CFmRegisterDlg(const core_api& core, QWidget* parent)
    : QDialog(parent, Qt::Tool), core_(core), timer_(new QTimer(this))
{
    setWindowTitle("FMRegister Dump");
    auto* grid = new QGridLayout(this);
    // Each value label is entered in statics_ under its id, where refresh and register_static look
    // it up. "0F" stands there until the first refresh that finds the window visible.
    auto add_static = [&](int reg, int row, int col) {
        auto* s = new QLabel("0F");
        s->setObjectName(QString::number(FM_STATIC_BASE + reg));
        statics_[FM_STATIC_BASE + reg] = s;
        grid->addWidget(s, row, col);
    };
    for (int r = FM_COMMON_FIRST; r <= FM_COMMON_LAST; ++r) {
        const int i = r - FM_COMMON_FIRST;
        // The division comes first: i = 7 gives 7 / 6 * 2 = row 2, column 1, with its value in row
        // 3. The common registers thus fill rows 0 to 3, and the next block starts at 4.
        grid->addWidget(new QLabel(QString::fromStdString(reg_label(r))), i / 6 * 2, i % 6);
        add_static(r, i / 6 * 2 + 1, i % 6);
    }
    int row = 4;
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(QString::fromStdString(reg_label(FM_CHANNEL_REGS[i]))), row, i);
        add_static(FM_CHANNEL_REGS[i], row + 1, i);
    }
    row += 2;
    // The row advances together with the base, so after seven rows it points to the free row the
    // channel buttons take.
    for (int base = FM_OPERATOR_FIRST; base <= FM_OPERATOR_LAST; base += 0x10, ++row) {
        grid->addWidget(new QLabel(QString::fromStdString(reg_label(base))), row, 0);
        for (int k = 0; k < 4; ++k)
            add_static(base + FM_OPERATOR_COLUMNS[k], row, k + 1);
    }
    for (int j = 0; j < FM_CHANNELS; ++j) {
        auto* b = new QRadioButton(QString("Ch%1").arg(j + 1));
        b->setObjectName(QString::number(FM_CHANNEL_BUTTON + j));
        channels_.push_back(b);
        grid->addWidget(b, row, j);
    }
    auto* record = new QPushButton("Music Record");
    record->setObjectName("1552");
    grid->addWidget(record, row + 1, 0, 1, 6);
    // Checked before the timer starts, so the ticks find a channel chosen.
    channels_[0]->setChecked(true);
    refresh();
    connect(timer_, &QTimer::timeout, this, &CFmRegisterDlg::refresh);
    // The timer also runs while the window is hidden, when refresh does nothing. Once shown, the
    // values are filled in at the next tick.
    timer_->start(REFRESH_MS);
}

// Gives null for an id without a label. find is used because operator[] would add an empty entry.
QLabel* CFmRegisterDlg::register_static(int id) const
{
    auto it = statics_.find(id);
    return it == statics_.end() ? nullptr : it->second;
}

int CFmRegisterDlg::checked_channel() const
{
    for (int j = 0; j < FM_CHANNELS; ++j)
        if (channels_[static_cast<size_t>(j)]->isChecked())
            return j;
    return FM_CHANNELS;
}

// Every id from fm_register_texts must have a label from the constructor: operator[] would insert
// a null pointer for an unknown one, and setText would then be called on it.
void CFmRegisterDlg::refresh()
{
    if (!isVisible())
        return;
    for (const auto& [id, text] : fm_register_texts(core_, checked_channel()))
        statics_[id]->setText(QString::fromStdString(text));
}

void CFmRegisterDlg::closeEvent(QCloseEvent* event)
{
    // Ignoring the event stops Qt from closing the window; hiding it keeps the object and its
    // labels for the next time.
    event->ignore();
    hide();
    emit closed();
}

ram_dump_model::ram_dump_model(QObject* parent) : QAbstractTableModel(parent), bytes_(ROWS * 16, 0) {}

QVariant ram_dump_model::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    char text[16];
    if (index.column() == 0)
        std::snprintf(text, sizeof text, "%06X:", 0xFF0000u + 16u * static_cast<unsigned>(index.row()));
    else
        std::snprintf(text, sizeof text, "%02X",
                      bytes_[static_cast<size_t>(16 * index.row() + index.column() - 1)]);
    return QString(text);
}

QVariant ram_dump_model::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole || o != Qt::Horizontal)
        return {};
    // Column 11 holds byte 10 of a row and is headed "0A".
    return section == 0 ? QString("Address")
                        : QString("%1").arg(section - 1, 2, 16, QChar('0')).toUpper();
}

void ram_dump_model::set_bytes(const std::vector<uint8_t>& bytes)
{
    // A block of another size is dropped and the old bytes stay. data() computes its index without
    // a check, so the size must never change.
    if (bytes.size() != bytes_.size())
        return;
    bytes_ = bytes;
    // Column 0 is left out because the addresses never change.
    emit dataChanged(index(0, 1), index(ROWS - 1, 16));
}

CRamDumpDlg::CRamDumpDlg(const core_api& core, QWidget* parent)
    : QDialog(parent), core_(core), model_(new ram_dump_model(this)), timer_(new QTimer(this))
{
    setWindowTitle("Working RAM Dump");
    auto* layout = new QVBoxLayout(this);
    auto* view = new QTableView;
    view->setObjectName("1192");
    view->setModel(model_);
    view->verticalHeader()->hide();
    // The widths follow setModel, since the view has no columns to size before it has a model.
    view->setColumnWidth(0, 72);
    for (int c = 1; c <= 16; ++c)
        view->setColumnWidth(c, 32);
    layout->addWidget(view);
    auto* address_row = new QHBoxLayout;
    address_row->addWidget(new QLabel("Address:"));
    auto* address = new QLineEdit;
    address->setObjectName("1198");
    address_row->addWidget(address);
    layout->addLayout(address_row);
    refresh();
    connect(timer_, &QTimer::timeout, this, &CRamDumpDlg::refresh);
    timer_->start(REFRESH_MS);
}

void CRamDumpDlg::refresh()
{
    if (!isVisible())
        return;
    std::vector<uint8_t> bytes(ram_dump_model::ROWS * 16, 0);
    // The whole 64 KB is read in one call into a fresh buffer, then handed to the model, which
    // tells the view to repaint.
    core_.ReadWRAM(bytes.data(), 0, static_cast<int32_t>(bytes.size()));
    model_->set_bytes(bytes);
}

void CRamDumpDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
    emit closed();
}

CVariableSpyDlg::CVariableSpyDlg(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setWindowTitle("Variable Spy");
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget;
    list_->setObjectName("1271");
    layout->addWidget(list_);
    auto* add = new QPushButton("Add Spy...");
    add->setObjectName("1272");
    delete_ = new QPushButton("Delete Spy");
    delete_->setObjectName("1273");
    up_ = new QPushButton("Up");
    up_->setObjectName("1274");
    down_ = new QPushButton("Down");
    down_->setObjectName("1275");
    for (QPushButton* b : {add, delete_, up_, down_})
        layout->addWidget(b);
    // The lambda also runs when the list is cleared, with -1 for no row; refresh allows for that.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { selected_ = row; });
    connect(delete_, &QPushButton::clicked, this, &CVariableSpyDlg::delete_spy);
    refresh();
}

void CVariableSpyDlg::refresh()
{
    // Clearing the list sets selected_ to -1 through the signal, so the selection is saved here
    // and put back once the items are rebuilt.
    const int keep = selected_;
    list_->clear();
    for (const spy_entry& e : entries_)
        list_->addItem(QString::asprintf("%08X: %02X-%02X-%02X-%02X", e.address, e.bytes[0], e.bytes[1],
                                         e.bytes[2], e.bytes[3]));
    const int n = static_cast<int>(entries_.size());
    selected_ = keep;
    if (selected_ >= 0 && selected_ < n)
        list_->setCurrentRow(selected_);
    delete_->setEnabled(n > 0);
    // With three entries, row 0 enables only Down, row 1 both and row 2 only Up.
    up_->setEnabled(n > 0 && selected_ > 0);
    down_->setEnabled(n > 0 && selected_ < n - 1);
}

void CVariableSpyDlg::delete_spy()
{
    const int n = static_cast<int>(entries_.size());
    if (n == 0 || selected_ < 0 || selected_ >= n)
        return;
    entries_.erase(entries_.begin() + selected_);
    // The index stays where it was, so the next entry becomes the selected one. Deleting the last
    // of three moves it from 2 to 1, and deleting the only entry leaves -1.
    if (selected_ >= static_cast<int>(entries_.size()))
        selected_ = static_cast<int>(entries_.size()) - 1;
    refresh();
}

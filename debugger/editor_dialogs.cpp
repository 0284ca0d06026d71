/*
 * Builds the three modal editor windows and turns their widgets back into plain values. Each
 * constructor fills its fields from the values passed in, and values() or value() reads what the
 * fields hold at that moment. Text is handed back as typed: nothing here checks for hex digits, so
 * parsing and error boxes are left to the caller. Widgets start without a parent and become owned
 * by the dialog once they are placed in its layout.
 */
#include "editor_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Limits the length, not the characters. Each digit holds four bits, so 8 characters cover 32 bits
// and 4 cover 16; a longer starting text is cut to length.
QLineEdit* hex_edit(const std::string& text, int length, const char* id)
{
    auto* e = new QLineEdit(QString::fromStdString(text));
    e->setMaxLength(length);
    e->setObjectName(id);
    return e;
}

QCheckBox* check(const char* label, bool on, const char* id)
{
    auto* c = new QCheckBox(label);
    c->setChecked(on);
    c->setObjectName(id);
    return c;
}

QPushButton* ok_button(QDialog* dialog)
{
    auto* ok = new QPushButton("OK");
    ok->setObjectName("1");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return ok;
}

// label, edit, "H" in one row
void hex_row(QGridLayout* grid, int row, const char* label, QWidget* edit, const char* prefix = nullptr)
{
    grid->addWidget(new QLabel(label), row, 0);
    // Without a prefix the row takes columns 0 to 2; with one, the edit moves to column 2 and "H"
    // to column 3. The full-width rows therefore span 3 columns in CBreakPointDlg and 4 in
    // CWatchPointDlg.
    int col = 1;
    if (prefix)
        grid->addWidget(new QLabel(prefix), row, col++);
    grid->addWidget(edit, row, col++);
    grid->addWidget(new QLabel("H"), row, col);
}

}  // namespace

CBreakPointDlg::CBreakPointDlg(const break_point_values& v, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Edit Break Point");
    address = hex_edit(v.address, 8, "1027");
    enable = check("Break Enable", v.enable, "1105");
    counter_enable = check("Counter Enable", v.counter_enable, "1106");
    counter = hex_edit(v.counter, 4, "1107");
    auto_save = check("Auto Save to file", v.auto_save, "1175");
    auto* grid = new QGridLayout(this);
    hex_row(grid, 0, "PC:", address);
    grid->addWidget(enable, 1, 0, 1, 3);
    grid->addWidget(counter_enable, 2, 0, 1, 3);
    hex_row(grid, 3, "BreakCounter:", counter);
    grid->addWidget(auto_save, 4, 0, 1, 3);
    grid->addWidget(ok_button(this), 5, 0, 1, 3);
}

break_point_values CBreakPointDlg::values() const
{
    // The braces fill the struct by position, so the order must follow the fields of
    // break_point_values; swapped check boxes would still compile.
    return {address->text().toStdString(), enable->isChecked(), counter_enable->isChecked(),
            counter->text().toStdString(), auto_save->isChecked()};
}

CWatchPointDlg::CWatchPointDlg(const watch_point_values& v, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Edit Watch Point");
    address = hex_edit(v.address, 4, "1188");
    enable = check("Enable", v.enable, "1189");
    read = check("Read", v.read, "1191");
    write = check("Write", v.write, "1190");
    auto* grid = new QGridLayout(this);
    hex_row(grid, 0, "PC Register:", address, "FF");
    grid->addWidget(enable, 1, 0, 1, 4);
    auto* mode = new QGroupBox("OP Mode:");
    auto* mode_row = new QHBoxLayout(mode);
    mode_row->addWidget(read);
    mode_row->addWidget(write);
    grid->addWidget(mode, 2, 0, 1, 4);
    grid->addWidget(ok_button(this), 3, 0, 1, 4);
}

watch_point_values CWatchPointDlg::values() const
{
    return {address->text().toStdString(), enable->isChecked(), read->isChecked(), write->isChecked()};
}

CSetRegisterDlg::CSetRegisterDlg(const QString& caption, const QString& old_value, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    from = new QLineEdit(old_value);
    from->setReadOnly(true);
    from->setObjectName("1178");
    // Starts with the old value, so OK without typing gives back the same register text.
    to = new QLineEdit(old_value);
    to->setMaxLength(8);
    to->setObjectName("1179");
    auto* row = new QHBoxLayout(this);
    row->addWidget(new QLabel("From"));
    row->addWidget(from);
    row->addWidget(new QLabel("to"));
    row->addWidget(to);
    row->addWidget(ok_button(this));
}

QString CSetRegisterDlg::value() const { return to->text(); }

// The three modeless viewers: the FM registers (the one that can be
// opened), the work RAM and the variable spy (created, kept hidden).
#pragma once

#include "core_api.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Pointers need only the names, so users of this header don't pull in the widget headers.
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;

// A label's id is this base plus a register number: 0xB4 gives 1460, the highest in use and below
// the channel buttons.
constexpr int FM_STATIC_BASE = 1280;
// The buttons take 1536 to 1541, in channel order.
constexpr int FM_CHANNEL_BUTTON = 1536;
constexpr int FM_CHANNELS = 6;

// The static ids of the FM viewer with their texts for channel button j
// (0-5; 6 when none is checked).
std::vector<std::pair<int, std::string>> fm_register_texts(const core_api& core, int channel);

// The core is held by reference and read on timer ticks, so it must outlive the window.
class CFmRegisterDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int REFRESH_MS = 20;
    CFmRegisterDlg(const core_api& core, QWidget* parent);
    void refresh();
    QLabel* register_static(int id) const;
    // The index is not checked; it must be 0 to 5.
    QRadioButton* channel_button(int j) const { return channels_[static_cast<size_t>(j)]; }

signals:
    // Emitted after the window has hidden itself, so the owner can update whatever shows it as
    // open.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int checked_channel() const;
    const core_api& core_;
    // Holds the value labels only, by id. Qt's parent-child tree owns the widgets.
    std::map<int, QLabel*> statics_;
    std::vector<QRadioButton*> channels_;
    QTimer* timer_;
};

// A table of fixed size: rows and columns never change, so an update only has to announce changed
// data.
class ram_dump_model : public QAbstractTableModel {
public:
    ram_dump_model(QObject* parent);
    int rowCount(const QModelIndex& = {}) const override { return ROWS; }
    // One address column and sixteen byte columns.
    int columnCount(const QModelIndex& = {}) const override { return 17; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // Takes exactly ROWS * 16 bytes; other sizes are ignored.
    void set_bytes(const std::vector<uint8_t>& bytes);

    static constexpr int ROWS = 4096;

private:
    std::vector<uint8_t> bytes_;
};

class CRamDumpDlg : public QDialog {
    Q_OBJECT
public:
    // Much slower than the FM viewer, as each refresh copies 64 KB and updates the whole table.
    static constexpr int REFRESH_MS = 1000;
    CRamDumpDlg(const core_api& core, QWidget* parent);
    void refresh();
    ram_dump_model* model() const { return model_; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    const core_api& core_;
    ram_dump_model* model_;
    QTimer* timer_;
};

struct spy_entry {
    uint32_t address;
    uint8_t bytes[4];
};

// entries() hands out the list itself. After changing it, call refresh, or the window keeps the
// old lines and button states.
class CVariableSpyDlg : public QDialog {
    Q_OBJECT
public:
    explicit CVariableSpyDlg(QWidget* parent);
    void refresh();
    void delete_spy();
    std::vector<spy_entry>& entries() { return entries_; }

private:
    std::vector<spy_entry> entries_;
    // Index into entries_, -1 for none.
    int selected_ = -1;
    QListWidget* list_;
    QPushButton* delete_;
    QPushButton* up_;
    QPushButton* down_;
};

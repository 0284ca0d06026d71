// The three small modal editors: a break point, a watch point and one 68000
// register. Each takes its values in and gives them back on OK.
#pragma once

#include "debugger_view.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

class CBreakPointDlg : public QDialog {
    Q_OBJECT
public:
    explicit CBreakPointDlg(const break_point_values& values, QWidget* parent = nullptr);
    break_point_values values() const;

    QLineEdit* address;
    QCheckBox* enable;
    QCheckBox* counter_enable;
    QLineEdit* counter;
    QCheckBox* auto_save;
};

class CWatchPointDlg : public QDialog {
    Q_OBJECT
public:
    explicit CWatchPointDlg(const watch_point_values& values, QWidget* parent = nullptr);
    watch_point_values values() const;

    QLineEdit* address;
    QCheckBox* enable;
    QCheckBox* read;
    QCheckBox* write;
};

class CSetRegisterDlg : public QDialog {
    Q_OBJECT
public:
    CSetRegisterDlg(const QString& caption, const QString& old_value, QWidget* parent = nullptr);
    QString value() const;

    QLineEdit* from;
    QLineEdit* to;
};

// The status-bar progress bar that the conversion pipeline shows: a plain
// bar with its percentage drawn over it, placed after a label in the
// status bar's first pane.
#pragma once

#include <QLabel>
#include <QStatusBar>
#include <QString>
#include <QWidget>

#include "progress_values.h"

namespace cadenzo {

class CTextProgressCtrl : public QWidget {
public:
    explicit CTextProgressCtrl(QWidget* parent);
    void SetRange(int lower, int upper);
    void SetPos(int position);
    void StepIt() { SetPos(m_nPos + m_nStep); }
    int GetPos() const { return m_nPos; }
    int BarPixels() const { return ProgressBarPixels(m_nPos, m_nLower, m_nUpper, width()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    int m_nStep = 1;
    int m_nLastBar = -1;
};

class CProgressBar : public CTextProgressCtrl {
public:
    // `message_pane` is the status bar's first pane, which shows the label.
    CProgressBar(QStatusBar* bar, QLabel* message_pane, const QString& label, int size_percent,
                 int maximum);
    // Hides the bar and puts the idle text back.
    void Clear();
    // Moves the bar when its place in the pane changed.
    void Place();

private:
    QLabel* m_pPane;
    QString m_strLabel;
    int m_nSize;
};

}  // namespace cadenzo

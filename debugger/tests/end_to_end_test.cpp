// Sondrel's dialog on the real core: a ROM image loaded through the dialog
// halts at its reset vector, and the dialog shows it.
#include "core_api.h"
#include "debugger_dlg.h"
#include "multi_column_combo.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

class end_to_end_test : public QObject {
    Q_OBJECT
private slots:
    void load_halts_at_the_reset_vector()
    {
        qputenv("SDL_VIDEODRIVER", "dummy");
        qputenv("SDL_AUDIODRIVER", "dummy");
        core_api core{};
        std::string error;
        QVERIFY2(load_core_library({"/nonexistent/libvantrix.so", VANTRIX_LIBRARY}, core, error),
                 error.c_str());
        QTemporaryDir dir;
        CDebuggerDlg dialog(core, dir.path().toStdString());
        dialog.logic().load_file(HALT_PROGRAM);
        auto* history = static_cast<CMultiColumnCombo*>(dialog.control(1169));
        auto* run_pause = static_cast<QPushButton*>(dialog.control(1002));
        QTRY_COMPARE_WITH_TIMEOUT(history->text(0, 1), QString("00000200"), 10000);
        QTRY_COMPARE(run_pause->text(), QString("Run"));
        QCOMPARE(history->text(0, 2), QString("46FC"));  // move.w #0x2700,%sr
        QVERIFY(history->text(0, 3).contains("move", Qt::CaseInsensitive));
        QVERIFY(dialog.control(1101)->isEnabled());
        dialog.done(0);
    }

    void missing_library_is_named()
    {
        core_api core{};
        std::string error;
        // The error must list the paths tried, including the one beside the program's folder.
        QVERIFY(!load_core_library(core_library_candidates("/nonexistent"), core, error));
        QVERIFY(QString::fromStdString(error).contains("libvantrix.so"));
        QVERIFY(QString::fromStdString(error).contains("/nonexistent/../lib/libvantrix.so"));
    }
};

QTEST_MAIN(end_to_end_test)
#include "end_to_end_test.moc"

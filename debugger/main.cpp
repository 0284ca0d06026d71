// Sondrel: loads the core library, then runs the main dialog until it closes.
#include "core_api.h"
#include "debugger_dlg.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char** argv)
{
    // Must come first: applicationDirPath() and the message box below need the application object.
    QApplication app(argc, argv);
    core_api core{};
    std::string error;
    const std::string program_dir = QCoreApplication::applicationDirPath().toStdString();
    if (!load_core_library(core_library_candidates(program_dir), core, error)) {
        std::fprintf(stderr, "Sondrel: %s\n", error.c_str());
        QMessageBox::critical(nullptr, "Sondrel", QString::fromStdString(error));
        return 1;
    }
    // core is declared before the dialog and so outlives it. The dialog gets the working
    // directory, not program_dir, which serves only the library search.
    CDebuggerDlg dialog(core, QDir::currentPath().toStdString());
    dialog.exec();
    return 0;
}

// Cadenzo: the music converter's window program.
#include <QApplication>
#include <QSettings>
#include <clocale>

#include "app_texts.h"
#include "main_frame.h"
#include "qt_host.h"
#include "sdl_sound_device.h"
#include "splash_wnd.h"
#include "cadenzo_converters.h"

int main(int argc, char** argv)
{
    using namespace cadenzo;
    // Qt needs the application object before any widget, so it precedes the splash setting and the
    // frame.
    QApplication app(argc, argv);
    std::setlocale(LC_ALL, "");
    CSplashWnd::EnableSplashScreen(true);
    QSettings settings(QString::fromUtf8(texts::kProfileKey), QString::fromUtf8(texts::kProgramName));
    QtMessageBox messages;
    QtProgress progress;
    QtProfile profile(settings);
    QtProgramExit program_exit;
    CadenzoConverters converters;
    // The document comes first: without its default library the program ends here.
    CCadenzoDoc doc(DocumentHost{messages, progress, profile, program_exit, converters},
                    CurrentDataPaths());
    // Declared before the frame, which receives its address: locals are destroyed in reverse
    // order, so the device outlives the frame.
    SdlSoundDevice device;
    CMainFrame frame(
        FrameHost{doc, messages, progress, profile, &device, StandardViewDialogs(messages)});
    // Only the first argument is opened. If that fails, the program ends with code 0 before the
    // window is shown.
    if (argc > 1 && !frame.OpenDocumentFile(QString::fromLocal8Bit(argv[1])))
        return 0;
    frame.show();
    return app.exec();
}

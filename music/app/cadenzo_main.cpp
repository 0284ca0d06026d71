// Cadenzo: the music converter's window program.
#include <QApplication>
#include <QSettings>
#include <clocale>

#include "music/app/app_texts.h"
#include "music/app/main_frame.h"
#include "music/app/qt_host.h"
#include "music/app/sdl_sound_device.h"
#include "music/app/splash_wnd.h"
#include "music/converters/cadenzo_converters.h"

int main(int argc, char** argv) {
  using namespace cadenzo;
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
  SdlSoundDevice device;
  CMainFrame frame(FrameHost{doc, messages, progress, profile, &device,
                             StandardViewDialogs(messages)});
  if (argc > 1 && !frame.OpenDocumentFile(QString::fromLocal8Bit(argv[1]))) return 0;
  frame.show();
  return app.exec();
}

// The windows: settings dialog, main view and frame, level meter, splash,
// status-bar progress and the recent-file list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QTextLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <thread>

#include "app_texts.h"
#include "build_music_exception.h"
#include "main_frame.h"
#include "setup_dlg.h"
#include "splash_wnd.h"
#include "preview_texts.h"
#include "test_support.h"

namespace cadenzo {
namespace {

using test::DocFixture;
using test::RecordingHost;

TEST(SetupDialog, RefusesChannelSixAloneAndAcceptsChannelOne)
{
    // Collects the messages the dialog would show to the user, so a refusal can be checked without
    // a message box blocking the test.
    RecordingHost host;
    CSetupDlg dialog(host, nullptr);
    dialog.m_strFileName = "song.mid";
    dialog.m_byPolyphony = 4;
    // Bit 5 alone is channel 6, which is the box with index 5.
    dialog.m_byChannelMask = 0x20;
    dialog.show();
    EXPECT_EQ(dialog.NameEdit()->text(), "song.mid");
    EXPECT_EQ(dialog.PolyphonySpin()->value(), 4);
    EXPECT_TRUE(dialog.ChannelBox(5)->isChecked());
    // The refusal happens inside accept: it reports one message and returns without closing the
    // dialog or writing to the members.
    dialog.accept();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], texts::kNoChannelBesides6);
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    EXPECT_EQ(dialog.m_byChannelMask, 0x20);

    dialog.ChannelBox(5)->setChecked(false);
    dialog.ChannelBox(0)->setChecked(true);
    dialog.PolyphonySpin()->setValue(2);
    // This time the choice is valid, so accept copies the widget values into the members. Box 0
    // gives bit 0, so the mask is 0x01.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_byChannelMask, 0x01);
    EXPECT_EQ(dialog.m_byPolyphony, 2);
}

TEST(SetupDialog, SpinStaysBetweenOneAndSix)
{
    RecordingHost host;
    CSetupDlg dialog(host, nullptr);
    dialog.show();
    QSpinBox* spin = dialog.PolyphonySpin();
    // Values out of range are clamped to the nearest end and not rejected: 0 becomes 1 and 9
    // becomes 6.
    spin->setValue(0);
    EXPECT_EQ(spin->value(), 1);
    spin->setValue(9);
    EXPECT_EQ(spin->value(), 6);
    spin->setValue(1);
    // Stepping down at the lower end must stay there and not wrap round to 6.
    spin->stepDown();
    EXPECT_EQ(spin->value(), 1);
}

// A sound output that is never there.
class MissingDevice final : public IPreviewSoundDevice {
public:
    // The result false is the whole failure. The pull function is dropped and never called.
    bool Open(uint32_t, PreviewPull) override { return false; }
    void Close() override {}
};

// A frame over a scratch document, with dialogs the test answers.
struct FrameFixture {
    // With the default null device the player still reports ready and no sound is opened. Passing
    // a MissingDevice tests the other case, a device that is there but fails to open.
    explicit FrameFixture(IPreviewSoundDevice* device = nullptr)
        : settings(QString::fromStdString(dir / "cadenzo.ini"), QSettings::IniFormat), profile(settings)
    {
        // The dialogs are replaced by functions that answer at once from the fixture's fields.
        // They capture this, so the fixture has to stay where it was built.
        ViewDialogs dialogs;
        dialogs.import_files = [this](QWidget*) { return import; };
        // An empty path stands for a cancelled dialog.
        dialogs.output_path = [](QWidget*) { return std::optional<std::string>(); };
        dialogs.settings = [this](QWidget*, FileSettings& s) {
            // The name is recorded before the settings are overwritten with the prepared answer.
            // The result true means that the user pressed OK.
            opened.push_back(s.name);
            s = answer;
            return true;
        };
        // The frame works on the fixture's own objects, so a test can drive or inspect the same
        // document, progress and host from outside.
        frame = std::make_unique<CMainFrame>(
            FrameHost{*f.doc, f.host, progress, profile, device, std::move(dialogs)});
    }
    // The destructor body runs before any member is destroyed, so the preview lets go of its meter
    // while the frame's windows may still exist.
    ~FrameFixture() { SetPreviewMeter(nullptr); }
    CCadenzoView& View() { return *frame->View(); }

    // The order of the members matters. The directory must exist before the settings build their
    // path from it, the settings before the profile that uses them, and the frame comes last so
    // that it is destroyed first.
    fileio_test::scratch_dir dir;
    DocFixture f;
    QSettings settings;
    QtProfile profile;
    QtProgress progress;
    std::vector<std::string> import;
    FileSettings answer;
    std::vector<std::string> opened;
    std::unique_ptr<CMainFrame> frame;
};

TEST(MainFrame, RunsOnWithoutASoundOutput)
{
    MissingDevice device;
    FrameFixture fx(&device);
    EXPECT_EQ(fx.frame->PlayerReady(), 0);
    // Must stop the test here if it fails, since back() on an empty list is undefined.
    ASSERT_FALSE(fx.f.host.messages.empty());
    EXPECT_EQ(fx.f.host.messages.back(), texts::kNoSoundOutput);
    fx.f.converters.scripts["a.mid"] = test::NoteSong(1, 10);
    fx.import = {"a.mid"};
    // Import and play go through the view as usual. The list and the panel have to work although
    // the player never started.
    fx.View().OnImport();
    fx.View().OnPlay();
    EXPECT_EQ(GetPlayState(), kPlayStopped) << "no preview, and no crash";
    EXPECT_EQ(fx.View().PlayingName()->text(), "a.mid");
}

TEST(MainFrame, MenuClockAndTitle)
{
    FrameFixture fx;
    // No device was given, which is different from a device that fails: the player counts as
    // ready.
    EXPECT_EQ(fx.frame->PlayerReady(), 1);
    EXPECT_EQ(fx.frame->windowTitle(), "Untitled - Cadenzo");
    EXPECT_EQ(fx.frame->MessagePane()->text(), QString::fromUtf8(texts::kReady));
    // The pattern checks the form only, since the time depends on when the test runs. The trailing
    // blank is part of the text.
    EXPECT_TRUE(fx.frame->ClockPane()->text().contains(QRegularExpression("^\\d\\d:\\d\\d [AP]M $")));
    // Counting the matches makes the test fail if one of the two entries is missing from the menu,
    // which the loop alone would let pass.
    int disabled = 0;
    for (QAction* action : fx.frame->FileMenu()->actions()) {
        const QString text = action->text();
        if (text == QString::fromUtf8(texts::kMenuImportLibrary) ||
            text == QString::fromUtf8(texts::kMenuTranscode)) {
            EXPECT_FALSE(action->isEnabled()) << text.toStdString();
            ++disabled;
        }
    }
    EXPECT_EQ(disabled, 2);
}

TEST(MainView, ImportFillsTheListAndSelectsTheCurrentFile)
{
    FrameFixture fx;
    fx.f.converters.scripts["a.mid"] = test::NoteSong(1, 3750);
    fx.f.converters.scripts["b.gym"] = test::NoteSong(1, 10);
    // c.mid has no script, so the three rows cover a MIDI song, a GYM song and a file without a
    // song.
    fx.import = {"a.mid", "b.gym", "c.mid"};
    CCadenzoView& view = fx.View();
    CColorListCtrl* list = view.List();
    EXPECT_FALSE(list->isEnabled()) << "an empty list is disabled";
    view.OnImport();
    EXPECT_TRUE(fx.f.doc->IsModified());
    // The title stays the same although the document is now modified.
    EXPECT_EQ(fx.frame->windowTitle(), "Untitled - Cadenzo");
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_TRUE(list->isEnabled());
    // The last new file becomes current, and the list selection has to follow it.
    EXPECT_EQ(list->FirstSelectedRow(), 2);
    EXPECT_EQ(list->item(0, 3)->text(), "01:00.00");
    EXPECT_EQ(list->item(1, 2)->text(), "-");
    EXPECT_EQ(list->horizontalHeaderItem(5)->text(), "QP/QC (%)");
    EXPECT_EQ(list->Colours(1, 0)->background, 0xDCFFDCu);
    // The current file is c.mid, which made no song, so there is nothing to set. It is also the
    // last row, so it cannot move down.
    EXPECT_FALSE(view.Button(kButtonProperties)->isEnabled());
    EXPECT_FALSE(view.Button(kButtonMoveDown)->isEnabled());

    // A click makes the row current and updates the buttons.
    list->SelectRow(1);
    EXPECT_EQ(fx.f.doc->GetCurrentFile(), 1);
    EXPECT_FALSE(view.Button(kButtonProperties)->isEnabled()) << "a GYM file";
    list->SelectRow(0);
    EXPECT_TRUE(view.Button(kButtonProperties)->isEnabled());

    // This name is already at row 1, so the import adds no row and only moves the selection.
    fx.import = {"b.gym"};
    view.OnImport();
    EXPECT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->FirstSelectedRow(), 1) << "a listed name becomes current";
}

TEST(MainView, ListScrollsToTheLastAddedFile)
{
    FrameFixture fx;
    // The list needs its real size on screen before scrolling and row positions mean anything.
    fx.frame->show();
    for (int i = 0; i < 60; ++i)
        fx.import.push_back("song" + std::to_string(i) + ".mid");
    CColorListCtrl* list = fx.View().List();
    fx.View().OnImport();
    ASSERT_EQ(list->rowCount(), 60);
    // The rectangle is in viewport coordinates. A row scrolled out of sight would lie outside the
    // viewport and fail the check.
    const QRect last = list->visualItemRect(list->item(59, 0));
    EXPECT_TRUE(list->viewport()->rect().contains(last)) << "the current row is in view";
}

TEST(MainView, DoubleClickOpensTheSettingsOfAMidiFileOnly)
{
    FrameFixture fx;
    fx.f.converters.scripts["a.mid"] = test::NoteSong(1, 10);
    fx.f.converters.scripts["b.gym"] = test::NoteSong(1, 10);
    fx.import = {"a.mid", "b.gym"};
    CCadenzoView& view = fx.View();
    view.OnImport();
    // The import left b.gym current, and the handler acts on the current file. The settings dialog
    // must not be called at all.
    view.OnListDoubleClick();
    EXPECT_TRUE(fx.opened.empty()) << "the GYM file is current";
    view.List()->SelectRow(0);
    // Set before the double click, because the dialog function copies it while the handler runs.
    fx.answer = FileSettings{"a.mid", 2, 0x03};
    view.OnListDoubleClick();
    ASSERT_EQ(fx.opened, std::vector<std::string>{"a.mid"});
    EXPECT_EQ(fx.f.doc->GetPolyphony(0), 2);
    // The list has to be filled again after the settings are applied. The mask 0x03 is shown as
    // two hexadecimal digits.
    EXPECT_EQ(view.List()->item(0, 4)->text(), "03");
}

TEST(MainView, TransportButtonsFollowThePlayer)
{
    FrameFixture fx;
    fx.f.converters.scripts["a.mid"] = test::NoteSong(1, 1000);
    fx.import = {"a.mid"};
    CCadenzoView& view = fx.View();
    view.OnImport();
    // Clicks the widget itself instead of calling OnPlay, so the connection from the button to the
    // view is tested too.
    QTest::mouseClick(view.Button(kButtonPlay), Qt::LeftButton);
    EXPECT_EQ(GetPlayState(), kPlayPlaying);
    EXPECT_FALSE(view.Button(kButtonPlay)->isEnabled());
    EXPECT_TRUE(view.Button(kButtonPause)->isEnabled());
    // 1000 ticks of 16 ms make 16 seconds.
    EXPECT_EQ(view.PlayingTime()->text(), "00:16.00");
    QTest::mouseClick(view.Button(kButtonStop), Qt::LeftButton);
    EXPECT_EQ(GetPlayState(), kPlayStopped);
    EXPECT_TRUE(view.Button(kButtonPlay)->isEnabled());
    EXPECT_FALSE(view.Button(kButtonRewind)->isEnabled());
}

TEST(MainFrame, NewDocumentShowsTheEmptyProject)
{
    FrameFixture fx;
    fx.f.converters.scripts["a.mid"] = test::NoteSong(1, 1000);
    fx.import = {"a.mid"};
    CCadenzoView& view = fx.View();
    view.OnImport();
    view.OnPlay();
    ASSERT_EQ(view.PlayingName()->text(), "a.mid");
    fx.f.doc->SetModifiedFlag(false);
    fx.frame->OnFileNew();
    EXPECT_EQ(GetPlayState(), kPlayStopped);
    EXPECT_EQ(view.List()->rowCount(), 0);
    EXPECT_TRUE(view.PlayingName()->text().isEmpty());
    EXPECT_TRUE(view.PlayingTime()->text().isEmpty());
    EXPECT_FALSE(view.Button(kButtonPlay)->isEnabled());
}

TEST(MainFrame, FailedSaveTellsTheUserAndKeepsTheDocumentModified)
{
    FrameFixture fx;
    fx.frame->show();
    // Saved once into a folder that then goes away.
    const std::string folder = fx.dir / "gone";
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/song.prj";
    // The first save gives the document a path, so the later save goes straight to that path
    // without asking for a name. Removing the folder is then enough to make it fail.
    ASSERT_EQ(fx.f.doc->OnSaveDocument(path), 1);
    std::filesystem::remove_all(folder);
    fx.f.converters.scripts["a.mid"] = test::NoteSong(1, 10);
    fx.import = {"a.mid"};
    fx.View().OnImport();
    // The document has to be modified here, or closing the frame would have nothing to ask about.
    ASSERT_TRUE(fx.f.doc->IsModified());

    const std::string told = "Failed to save " + path + ":\nThe folder " + folder + " does not exist.";
    // Emptied so that the comparison proves exactly one message came from this save.
    fx.f.host.messages.clear();
    EXPECT_FALSE(fx.frame->OnFileSave());
    EXPECT_EQ(fx.f.host.messages, std::vector<std::string>{told});
    EXPECT_TRUE(fx.f.doc->IsModified());

    // File > Exit, Yes to saving: the save fails, the user is told, and the
    // window stays open.
    fx.f.host.messages.clear();
    // Closing opens a modal box that blocks until it is answered. The timer is therefore queued
    // first; it fires inside the box's own event loop and presses Yes there.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed ASSERT returns from this lambda only, which is enough to keep the null box from
        // being used.
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_FALSE(fx.frame->close());
    EXPECT_TRUE(fx.frame->isVisible());
    EXPECT_EQ(fx.f.host.messages, std::vector<std::string>{told});
    EXPECT_TRUE(fx.f.doc->IsModified());
    fx.f.doc->SetModifiedFlag(false);
}

// Every glyph of a text as laid out in `font`, fallback fonts included;
// glyph 0 is the missing-glyph box.
bool AllGlyphsFound(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    // Qt makes glyphs only for lines created between beginLayout and endLayout. One line without a
    // set width holds the whole text.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 index : run.glyphIndexes()) {
            if (index == 0)
                return false;
            ++glyphs;
        }
    }
    // Expects one glyph for each UTF-16 unit, so a layout that produced too few glyphs fails as
    // well. This holds for plain Chinese and Latin text, but not for text with ligatures or
    // surrogate pairs.
    return glyphs == text.size();
}

TEST(MainFrame, ChineseTextsHaveGlyphs)
{
    FrameFixture fx;
    // The frame's own font is the starting point, so the test covers the font the user sees plus
    // its fallbacks.
    const QFont font = fx.frame->font();
    for (const char* text :
         {texts::kFileNameLabel, texts::kPlayTimeLabel, texts::kSetupCaption, texts::kChannelsLabel,
          texts::kPolyphonyLabel, texts::kReady, texts::kMenuImportLibrary, texts::kMenuTranscode,
          texts::kNoChannelBesides6}) {
        EXPECT_TRUE(AllGlyphsFound(QString::fromUtf8(text), font))
            << text << ": no installed font has these glyphs (scripts/setup.sh installs one)";
    }
}

TEST(MainFrame, ClosingTheFrameShutsThePreviewDown)
{
    {
        FrameFixture fx;
        fx.f.converters.scripts["a.mid"] = test::NoteSong(1, 1000);
        fx.import = {"a.mid"};
        fx.View().OnImport();
        // The song is still playing when the frame goes, so the shutdown has to stop it as well as
        // release the play block.
        fx.View().OnPlay();
        ASSERT_EQ(HasPlayBlock(), 1);
        // Destroys the frame alone while the document and settings are still alive. The checks
        // wait until the rest of the fixture is gone too.
        fx.frame.reset();
    }
    EXPECT_EQ(HasPlayBlock(), 0);
    EXPECT_EQ(GetPlayState(), kPlayStopped);
}

TEST(LevelMeter, StatusFromAnotherThreadArrivesOnTheWindowsThread)
{
    QWidget parent;
    parent.resize(200, 120);
    CPlayGYMView meter(&parent);
    meter.resize(198, 118);
    PreviewStatus status;
    status.range = 10;
    status.position = 5;
    status.level[3] = 90;
    // Without the flag the level for this channel would be ignored and the test would prove
    // nothing.
    status.flag[3] = 1;
    std::thread sender([&] { meter.OnPreviewStatus(status); });
    // Once the thread has ended, OnPreviewStatus has returned, so a level still at 0 means that
    // the status is waiting in the event queue and was not applied directly.
    sender.join();
    EXPECT_EQ(meter.Model().Level(3), 0) << "not applied on the sending thread";
    // Delivers the queued status on this thread, which is the one that owns the widget.
    QApplication::processEvents();
    EXPECT_EQ(meter.Model().Level(3), 90);
    EXPECT_EQ(meter.Model().Position(), 5u);
    // One timer call is one meter tick, so the level falls by 6 from 90 to 84 and the bitmap is
    // redrawn.
    meter.OnTimer();
    EXPECT_EQ(meter.Model().Level(3), 84);
    // The strip shows half of the song: red pixels on row 5 up to the middle.
    const QImage& bitmap = meter.Bitmap();
    // The mask removes the alpha byte, which QImage returns along with the colour.
    EXPECT_EQ(bitmap.pixel(kStripLeft, kStripFirstRow) & 0xFFFFFF, kStripColour);
    EXPECT_NE(bitmap.pixel(bitmap.width() - 10, kStripFirstRow) & 0xFFFFFF, kStripColour);
}

TEST(Splash, AnyKeyHidesItAndIsSwallowed)
{
    QWidget main_window;
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(&main_window);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    CSplashWnd::ShowSplashScreen(&main_window);  // shown once only
    QLineEdit edit;
    edit.show();
    // The key is sent to another widget, so the splash must catch it ahead of that widget. The
    // first key closes the splash and is used up; the second reaches the edit as usual.
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_TRUE(edit.text().isEmpty()) << "the key that ends the splash goes nowhere else";
    QTest::keyClick(&edit, Qt::Key_B);
    EXPECT_EQ(edit.text(), "b");
}

TEST(Splash, GoesAwayByItself)
{
    QWidget main_window;
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(&main_window);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    // qWaitFor keeps the event loop running, which the splash's timer needs. It returns as soon as
    // the splash is gone and gives up after three seconds.
    EXPECT_TRUE(QTest::qWaitFor([] { return CSplashWnd::Current() == nullptr; }, 3000));
}

// The program's start as main() makes it, with the real message box: the
// first box opens while the splash is the active window and must outlive
// the splash, which goes by its own timer while the box is open.
TEST(Start, MessageBoxOverTheSplashOutlivesIt)
{
    fileio_test::scratch_dir dir;
    const std::string song = dir / "song.mid";
    const std::string project = dir / "song.prj";
    test::FakeConverters converters;
    converters.scripts[song] = [](ConversionContext&) -> std::optional<ConvertedSong> {
        throw CBuildMusicException("cannot convert");
    };
    RecordingHost host;
    const DataPaths paths{dir.path() + "/", std::string(MUSIC_DATA_DIR) + "/"};
    {
        CCadenzoDoc doc(DocumentHost{host, host, host, host, converters}, paths);
        doc.AddMusicFile(song, 0);
        ASSERT_EQ(doc.OnSaveDocument(project), 1);
    }
    const struct {
        std::string path;
        bool opens;
        const char* told;
    } rows[] = {
        {dir / "missing.prj", false, "unknow format!"},
        {project, true, "cannot convert"},
    };
    for (const auto& row : rows) {
        QSettings settings(QString::fromStdString(dir / "cadenzo.ini"), QSettings::IniFormat);
        QtProfile profile(settings);
        QtMessageBox messages;
        QtProgress progress;
        CCadenzoDoc doc(DocumentHost{messages, progress, profile, host, converters}, paths);
        CSplashWnd::EnableSplashScreen(true);
        CMainFrame frame(FrameHost{doc, messages, progress, profile, nullptr, ViewDialogs{}});
        const QPointer<QWidget> splash = CSplashWnd::Current();
        ASSERT_FALSE(splash.isNull()) << row.path;
        ASSERT_TRUE(QTest::qWaitForWindowActive(splash.data())) << row.path;

        // The box is answered once the splash has been deleted.
        QString told;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!splash.isNull() || box == nullptr)
                return;
            told = box->text();
            box->accept();
            answer.stop();
        });
        answer.start(50);
        EXPECT_EQ(frame.OpenDocumentFile(QString::fromStdString(row.path)), row.opens) << row.path;
        EXPECT_TRUE(told.contains(QString::fromUtf8(row.told))) << told.toStdString();
        frame.show();
        QApplication::processEvents();
        EXPECT_TRUE(frame.isVisible()) << row.path;
    }
}

TEST(StatusProgress, BarAfterTheLabelThenIdleTextAgain)
{
    FrameFixture fx;
    fx.frame->show();
    // The frame was given this same object, so calls made here appear in the frame's status bar.
    QtProgress& progress = fx.progress;
    progress.Begin("GYM预处理", 30, 4);
    ASSERT_NE(progress.Current(), nullptr);
    EXPECT_EQ(fx.frame->MessagePane()->text(), QString::fromUtf8("GYM预处理"));
    // The bar is placed to the right of the pane that holds the label.
    EXPECT_GT(progress.Current()->x(), fx.frame->MessagePane()->x());
    progress.Step();
    progress.Step();
    EXPECT_EQ(progress.Current()->GetPos(), 2);
    // Clearing removes the bar after two of the four steps. The run need not be finished for the
    // idle text to come back.
    progress.Clear();
    EXPECT_EQ(progress.Current(), nullptr);
    EXPECT_EQ(fx.frame->MessagePane()->text(), QString::fromUtf8(texts::kReady));
    // This one was never given to a frame, so Begin has no place for a bar and must cope with
    // that.
    QtProgress detached;  // no status bar: nothing is made
    detached.Begin("x", 30, 1);
    EXPECT_EQ(detached.Current(), nullptr);
}

TEST(RecentFiles, NewestFirstEightAtMostKeptInTheSettings)
{
    fileio_test::scratch_dir dir;
    const QString ini = QString::fromStdString(dir / "recent.ini");
    {
        QSettings settings(ini, QSettings::IniFormat);
        QtProfile profile(settings);
        // Ten names go into a list of eight, so 0 and 1 drop off the end and 9 is first.
        for (int i = 0; i < 10; ++i)
            profile.AddToRecentFileList(dir / std::to_string(i) + ".prj");
        // 5 is still listed, so it moves to the front instead of being added twice. The order
        // becomes 5, 9, 8, 7, 6, 4, 3, 2.
        profile.AddToRecentFileList(dir / "5.prj");
        const QStringList files = profile.RecentFiles();
        ASSERT_EQ(files.size(), kRecentFiles);
        EXPECT_TRUE(files[0].endsWith("5.prj"));
        EXPECT_TRUE(files[1].endsWith("9.prj"));
        EXPECT_EQ(files.filter("5.prj").size(), 1);
    }
    // The first settings object is gone by now and has written its values. A second one on the
    // same file shows that both the entries and their order are kept.
    QSettings settings(ini, QSettings::IniFormat);
    QtProfile again(settings);
    EXPECT_EQ(again.RecentFiles().size(), kRecentFiles);
    EXPECT_TRUE(again.RecentFiles()[0].endsWith("5.prj"));
}

}  // namespace
}  // namespace cadenzo

// The debugger's controls, viewers and main dialog as widgets, with the
// fake core behind them.
#include "debugger_dlg.h"
#include "fake_core.h"
#include "multi_column_combo.h"
#include "palette_cell.h"
#include "viewers.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

// Qt Test runs each private slot as a test of its own. The dialogs get their core functions from
// the fake core, whose state the tests set and read through fake().
class widgets_test : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test, so registers, call counts and the callback left by one
    // test don't reach the next.
    void init() { fake_reset(); }

    void combo_appends_one_item_per_row()
    {
        CMultiColumnCombo combo;
        combo.setup(4, 0, 0, CMultiColumnCombo::GRID_STYLE);
        // Eight cells are added but the count is 2: it follows the rows, not the calls.
        for (int row = 0; row < 2; ++row)
            for (int c = 0; c < 4; ++c)
                combo.add_item(row, c, QString("r%1c%2").arg(row).arg(c));
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.text(1, 3), QString("r1c3"));
        combo.reset();
        combo.add_item(0, 0, "new");
        QCOMPARE(combo.count(), 1);                   // row 1 is no longer shown ...
        QCOMPARE(combo.text(1, 0), QString("r1c0"));  // ... though its text stays in the table
        // Valid indices end one below MAX_ROWS and MAX_COLUMNS. Both calls are ignored, so the
        // count stays 1 and reading such a cell gives a null string.
        combo.add_item(CMultiColumnCombo::MAX_ROWS, 0, "beyond the table");
        combo.add_item(0, CMultiColumnCombo::MAX_COLUMNS, "beyond the columns");
        QCOMPARE(combo.count(), 1);
        QCOMPARE(combo.text(CMultiColumnCombo::MAX_ROWS, 0), QString());
    }

    void combo_columns_are_as_wide_as_their_texts()
    {
        CMultiColumnCombo combo;
        combo.setup(3, 0, 0, CMultiColumnCombo::GRID_STYLE);
        combo.add_item(0, 0, "a");
        combo.add_item(1, 0, "a much longer text");
        const QFontMetrics fm(combo.font());
        // Measuring a cell is what widens its column, so both rows are measured before the width
        // is read. The wider text decides.
        combo.measure_cell(fm, 0, 0);
        combo.measure_cell(fm, 1, 0);
        QVERIFY(combo.column_width(0) >= fm.horizontalAdvance("a much longer text") + 7);
        QCOMPARE(combo.column_width(2), CMultiColumnCombo::LAST_COLUMN_WIDTH);
        // Row 5 was never filled. A cell without text still measures as three spaces plus the same
        // 7 pixels.
        QCOMPARE(combo.measure_cell(fm, 5, 1), 3 * fm.horizontalAdvance(' ') + 7);
        combo.resize(400, 30);
        combo.grab();  // paints the closed box without touching rows it lacks
    }

    void palette_cell_paints_the_three_colour_fields()
    {
        CPaletteCell cell;
        cell.resize(8, 8);
        QCOMPARE(cell.grab().toImage().pixelColor(4, 4), QColor(0xE0, 0, 0));  // never given a colour
        // The top nibble is dropped, which leaves 0x0E0E. Blue is the highest remaining nibble,
        // then green, then red, and each moves to the upper half of its byte: 0x0246 gives red
        // 0x60, green 0x40 and blue 0x20.
        cell.set_colour(0xFE0E);
        QCOMPARE(cell.colour(), uint16_t(0x0E0E));
        QCOMPARE(cell.grab().toImage().pixelColor(4, 4), QColor(0xE0, 0x00, 0xE0));
        QCOMPARE(CPaletteCell::rgb_of(0x0246), QColor(0x60, 0x40, 0x20));
    }

    void fm_viewer_shows_the_chosen_channel()
    {
        // Part 0 holds values below 0x80 and part 1 values from 0x80 up, so a text shows which
        // part was read as well as which register.
        for (int part = 0; part < 2; ++part)
            for (int r = 0; r < 256; ++r)
                fake().fm[part][r] = static_cast<uint8_t>(part * 0x80 + (r & 0x7F));
        fake().fm[0][0x22] = 0xFF;  // never written since reset
        QWidget parent;
        CFmRegisterDlg viewer(fake_core(), &parent);
        // The viewer must be shown first, because refresh returns at once while the window is
        // hidden.
        viewer.show();
        viewer.channel_button(4)->setChecked(true);  // Ch5: part 1, offset 1
        viewer.refresh();
        // Control ids name the group's first register, not the one read: 1440 is 1280 + 0xA0, but
        // with Ch5 chosen it shows register 0xA1.
        QCOMPARE(viewer.register_static(1440)->text(), QString("A1"));  // 0x80 + 0x21
        QCOMPARE(viewer.register_static(1460)->text(), QString("B5"));
        QCOMPARE(viewer.register_static(1328)->text(), QString("B1"));  // 0x80 + 0x31
        // Register 0x22 comes from part 0 whatever the channel. A part 1 read would have shown A2.
        QCOMPARE(viewer.register_static(1280 + 0x22)->text(), QString("FF"));
        // Radio buttons with the same parent exclude each other, so this also unchecks Ch5.
        viewer.channel_button(0)->setChecked(true);
        viewer.refresh();
        QCOMPARE(viewer.register_static(1440)->text(), QString("20"));  // part 0, 0xA0
    }

    void ram_viewer_rows_start_at_work_ram()
    {
        // Offset 0x10 is the first byte of row 1, which is in column 1 since column 0 holds the
        // address. The last row, 4095, starts at 0xFF0000 + 0xFFF0.
        fake().wram[0x10] = 0x5A;
        QWidget parent;
        CRamDumpDlg viewer(fake_core(), &parent);
        viewer.show();
        viewer.refresh();
        ram_dump_model* m = viewer.model();
        QCOMPARE(m->data(m->index(1, 0), Qt::DisplayRole).toString(), QString("FF0010:"));
        QCOMPARE(m->data(m->index(1, 1), Qt::DisplayRole).toString(), QString("5A"));
        QCOMPARE(m->data(m->index(4095, 0), Qt::DisplayRole).toString(), QString("FFFFF0:"));
    }

    void main_dialog_starts_disabled_and_follows_reports_from_the_core_thread()
    {
        // Declared before the dialog so that it is destroyed after it; the directory exists for as
        // long as the dialog does.
        QTemporaryDir dir;
        CDebuggerDlg dialog(fake_core(), dir.path().toStdString());
        for (int id : {1103, 1182, 1001, 1002, 1101, 1174})
            QVERIFY(!dialog.control(id)->isEnabled());
        QVERIFY(!dialog.control(1104)->isEnabled());
        // The dialog itself is never shown in this test, so isVisible would be false for any
        // control. isVisibleTo asks whether the control would appear along with the dialog.
        QVERIFY(!dialog.control(1200)->isVisibleTo(&dialog));
        QVERIFY(!dialog.control(1202)->isEnabled());
        QVERIFY(fake().callback);

        // The fake's registers are set before the thread starts, so the report finds them
        // complete.
        fake().halted = 0;
        fake().regs.data_reg[5] = 0xBEEF;
        debug_callback_fn callback = fake().callback;
        int32_t answer = 0;
        std::thread core([&] { answer = callback(DEBUG_CODE_PAUSED, 0); });
        // QTRY_COMPARE runs the event loop while it waits, which lets this thread handle the
        // report. Joining first would block the thread that has to answer.
        QTRY_COMPARE(dialog.control<QLabel>(1008)->text(), QString("0000BEEF"));
        // The answer is written by the other thread and may be read only after the join.
        core.join();
        QCOMPARE(answer, 1);
        QCOMPARE(dialog.control<QPushButton>(1002)->text(), QString("Pause"));

        // The mask starts with all eight bits set. The first click clears bit 7 (0xFF to 0x7F) and
        // the second sets it again.
        dialog.control<QCheckBox>(1139)->click();  // "High Spr"
        QCOMPARE(fake().layer_mask, 0x7Fu);
        dialog.control<QCheckBox>(1139)->click();
        QCOMPARE(fake().layer_mask, 0xFFu);
        // Ending the dialog has to destroy the core exactly once.
        dialog.done(0);
        QCOMPARE(fake_calls("DestroyKESTROM"), 1);
    }

    // Reports and tests name the controls by their ids; each button runs
    // its own command.
    void controls_carry_their_ids_and_run_their_commands()
    {
        QTemporaryDir dir;
        CDebuggerDlg dialog(fake_core(), dir.path().toStdString());
        const std::pair<int, const char*> captions[] = {
            {1000, "Load ..."},    {1001, "Reset"},      {1101, "Step"},         {1174, "Make Infor..."},
            {1270, "Screen Shot"}, {1103, "Append..."},  {1104, "Delete"},       {1105, "Edit..."},
            {1182, "Append..."},   {1184, "Delete"},     {1185, "Edit..."},      {1019, "T"},
            {1021, "S"},           {1035, "C"},          {1132, "Low B"},        {1139, "High Spr"},
            {1200, "RAM List"},    {1201, "FMReg List"}, {1202, "Variable Spy"},
        };
        for (auto [id, caption] : captions) {
            // QAbstractButton is the common base of push buttons, check boxes and radio buttons,
            // so one lookup serves the whole table. The null check comes before the caption is
            // read.
            auto* button = dialog.control<QAbstractButton>(id);
            QVERIFY2(button, qPrintable(QString::number(id)));
            QCOMPARE(button->text(), QString(caption));
        }
        QVERIFY(dialog.control<QLabel>(1018));  // A7
        QVERIFY(dialog.control<CPaletteCell>(1099));
        QVERIFY(dialog.control<QLineEdit>(1131));  // R23
        QVERIFY(dialog.control<CMultiColumnCombo>(1180));

        // Reset, Run and Step start disabled, and click() does nothing on a disabled button, so a
        // ROM has to be loaded first. Closing the file flushes its 0x200 zero bytes before they
        // are read.
        QFile rom(dir.filePath("rom.bin"));
        QVERIFY(rom.open(QIODevice::WriteOnly) && rom.write(QByteArray(0x200, 0)) == 0x200);
        rom.close();
        dialog.logic().load_file(rom.fileName().toStdString());
        const std::pair<int, const char*> commands[] = {{1001, "ResetKESTROM"},
                                                        {1002, "RunKESTROM"},
                                                        {1101, "SetSingleStep"},
                                                        {1270, "GetScreenShot"}};
        for (auto [id, call] : commands) {
            // Only the difference is compared, because loading the ROM or an earlier button may
            // already have made the same call.
            const int before = fake_calls(call);
            dialog.control<QPushButton>(id)->click();
            QCOMPARE(fake_calls(call), before + 1);
        }
        dialog.done(0);
    }

    void closing_the_fm_viewer_clears_its_box()
    {
        QTemporaryDir dir;
        CDebuggerDlg dialog(fake_core(), dir.path().toStdString());
        dialog.show();
        auto* box = dialog.control<QCheckBox>(1201);
        box->click();
        QVERIFY(dialog.fm_viewer()->isVisible());
        // The viewer answers a close by hiding itself and emitting closed, and that signal clears
        // the box. If the box stayed checked, the next click would uncheck it instead of opening
        // the viewer again.
        dialog.fm_viewer()->close();
        QVERIFY(!box->isChecked());
        QVERIFY(!dialog.fm_viewer()->isVisible());
        box->click();
        QVERIFY(dialog.fm_viewer()->isVisible());
        dialog.done(0);
    }

    // A call that waits for the frame lock while the core's thread holds
    // it and waits for the window: the window must keep answering.
    void lock_taking_calls_keep_answering_reports()
    {
        QTemporaryDir dir;
        CDebuggerDlg dialog(fake_core(), dir.path().toStdString());
        std::mutex frame_lock;
        // Tells the window's thread that the core's thread now holds the lock.
        std::atomic<bool> in_frame{false};
        debug_callback_fn callback = fake().callback;
        std::thread core([&] {
            std::lock_guard<std::mutex> held(frame_lock);
            in_frame = true;
            // Leaves the window's thread time to start waiting for the lock before the report is
            // sent with the lock still held.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            callback(DEBUG_CODE_BREAK, 0);
        });
        // Without this wait the call below could take the lock first, and the test would pass
        // without ever meeting the conflict.
        while (!in_frame)
            std::this_thread::yield();
        bool got_lock = false;
        // Taking the lock directly on this thread would deadlock: it would wait for the core's
        // thread, which waits for the window to answer its report.
        core_bridge_run([&] {
            std::lock_guard<std::mutex> wait(frame_lock);
            got_lock = true;
        });
        core.join();
        QVERIFY(got_lock);
        dialog.done(0);
    }

private:
    static void core_bridge_run(const std::function<void()>& call);
};

#include "core_bridge.h"

// Defined down here because core_bridge.h is included only after the class; the test body needs
// nothing but the declaration.
void widgets_test::core_bridge_run(const std::function<void()>& call)
{
    core_bridge::run_serving_reports(call);
}

// Supplies main with an application object, which widgets need. The .moc include that follows is
// required because a Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(widgets_test)
#include "widgets_test.moc"

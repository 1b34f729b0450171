// Prints how long start-up of the macro list window takes for a catalogue of 10,000
// records: filling the list (catalogue reads and widget rows) and emptying every
// FoundHandle in one write.
#include "catalogue/MacroCatalogue.h"
#include "listwin/widgets/TfrmMain.h"
#include "platform/fake/FakePlatform.h"
#include "runtime/WindowTriggerPoll.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace quillet;

// Writes a 10,000-record catalogue into a temporary folder and builds the list window and trigger
// poll over a fake platform. It then times four steps in order on one clock: reading the rows, a
// first fill, a refill, and starting the poll, which the printed label calls the write that
// empties FoundHandle.
int main(int argc, char** argv) {
    // Set before QApplication exists, so the widgets can be made without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int kRecords = 10000;
    QTemporaryDir dir;
    QByteArray text = "[Main]\r\nEntries=" + QByteArray::number(kRecords) + "\r\n";
    for (int n = 1; n <= kRecords; ++n) {
        const QByteArray k = QByteArray::number(n);
        // Type cycles through 1 to 4 and HotKey through 26 values: record 1 gets Type=2 and
        // HotKey=0x4042.
        text += "[Macro" + k + "]\r\nName=macro " + k +
                "\r\nType=" + QByteArray::number(n % 4 + 1) +
                "\r\nHotKey=" + QByteArray::number(0x4041 + n % 26) + "\r\nFileName=macro " + k +
                ".key\r\nTrigger=Window " + k + "\r\nSpeed=1\r\nFoundHandle=" + k + "\r\n";
    }
    // The file is written only after the catalogue is made, at the path the catalogue itself
    // names.
    catalogue::MacroCatalogue catalogue(dir.path() + u'/');
    {
        QFile file(catalogue.file().path());
        // A short write ends the run, so no figure comes from a partial catalogue.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return 1;
    }
    platform::FakePlatform fake;
    runtime::WindowTriggerPoll triggers(catalogue, fake.windows, fake.dialogs, [](int) {});
    const common::ProgramActions none;
    listwin::TfrmMain window(catalogue, fake.keyboard, fake.dialogs, triggers, none);

    QElapsedTimer clock;
    clock.start();
    const auto rows = listwin::readMacroRows(catalogue, fake.keyboard);
    // restart() returns the time so far and resets the clock, so each figure covers only its own
    // step.
    const qint64 readMs = clock.restart();
    window.fillMacroList();
    const qint64 fillMs = clock.restart();
    window.fillMacroList(); // the refill after every catalogue change
    const qint64 refillMs = clock.restart();
    triggers.start();
    const qint64 clearMs = clock.elapsed();
    triggers.timer().stop();
    std::printf("records: %d (rows %lld)\n", kRecords, static_cast<long long>(rows.size()));
    std::printf("catalogue reads for the rows: %lld ms\n", static_cast<long long>(readMs));
    std::printf("FillMacroList with the widget rows: %lld ms (refill %lld ms)\n",
                static_cast<long long>(fillMs), static_cast<long long>(refillMs));
    std::printf("SearchInterval and FoundHandle emptied in one write: %lld ms\n",
                static_cast<long long>(clearMs));
    return 0;
}

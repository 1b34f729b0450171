// Prints the processor time of the window-trigger poll on a quiet desktop, as a share of
// one core at the default interval of 250 ms: catalogues of 100 and of 10,000 records, of
// which 100 have triggers; 50 windows, half of them carrying a trigger title and already
// handled. Window enumeration itself is the window system's cost and is not part of this
// figure (bench/idle_cost.sh measures the whole program on a real display).
#include "catalogue/MacroCatalogue.h"
#include "platform/fake/FakePlatform.h"
#include "runtime/WindowTriggerPoll.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace quillet;

namespace {
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
} // namespace

namespace {

void measure(int records, int triggers) {
    QTemporaryDir dir;
    QByteArray text = "[Main]\r\nEntries=" + QByteArray::number(records) + "\r\n";
    const int every = records / triggers; // triggers spread over the catalogue
    for (int n = 1; n <= records; ++n) {
        text += "[Macro" + QByteArray::number(n) + "]\r\nName=m" + QByteArray::number(n) +
                "\r\nType=1\r\nHotKey=0\r\nFileName=true~~~~\r\n";
        if (n % every == 0)
            text += "Trigger=Window " + QByteArray::number(n / every) + "\r\n";
    }
    catalogue::MacroCatalogue catalogue(dir.path() + u'/');
    {
        QFile file(catalogue.file().path());
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            std::exit(1);
    }
    platform::FakePlatform fake;
    for (int w = 1; w <= 50; ++w) // windows 1..25 match triggers, the rest do not
        fake.windows.openWindow(w <= 25 ? QStringLiteral("window %1").arg(w)
                                        : QStringLiteral("Terminal %1").arg(w));
    int runs = 0;
    runtime::WindowTriggerPoll poll(catalogue, fake.windows, fake.dialogs, [&](int) { ++runs; });
    poll.timer1Timer(); // the first tick runs the 25 macros
    poll.timer1Timer(); // and the next reads the catalogue they recorded themselves in
    constexpr int kTicks = 20000;
    const double start = processSeconds();
    for (int i = 0; i < kTicks; ++i)
        poll.timer1Timer();
    const double perTick = (processSeconds() - start) / kTicks;
    std::printf("%d records, %d with triggers, %d macros run: one quiet tick %.2f us; "
                "at 250 ms %.4f%% of one core\n",
                records, triggers, runs, perTick * 1e6, perTick / 0.25 * 100);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    measure(100, 100);
    measure(10000, 100);
    return 0;
}

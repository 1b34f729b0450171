// Prints the processor time of the window-trigger poll on a quiet desktop: 100 records
// with triggers, 50 windows (half of them carrying a trigger title and already handled),
// as a share of one core at the default interval of 250 ms. Window enumeration itself is
// the window system's cost and is not part of this figure.
#include "catalogue/MacroCatalogue.h"
#include "platform/fake/FakePlatform.h"
#include "runtime/WindowTriggerPoll.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace quillet;

namespace {
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QByteArray text = "[Main]\r\nEntries=100\r\n";
    for (int n = 1; n <= 100; ++n)
        text += "[Macro" + QByteArray::number(n) + "]\r\nName=m" + QByteArray::number(n) +
                "\r\nType=1\r\nTrigger=Window " + QByteArray::number(n) + "\r\n";
    catalogue::MacroCatalogue catalogue(dir.path() + u'/');
    {
        QFile file(catalogue.file().path());
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return 1;
    }
    platform::FakePlatform fake;
    for (int w = 1; w <= 50; ++w) // windows 1..25 match triggers, the rest do not
        fake.windows.openWindow(w <= 25 ? QStringLiteral("window %1").arg(w)
                                        : QStringLiteral("Terminal %1").arg(w));
    int runs = 0;
    runtime::WindowTriggerPoll poll(catalogue, fake.windows, fake.dialogs, [&](int) { ++runs; });
    poll.timer1Timer(); // the first tick runs the 25 macros
    constexpr int kTicks = 20000;
    const double start = processSeconds();
    for (int i = 0; i < kTicks; ++i)
        poll.timer1Timer();
    const double perTick = (processSeconds() - start) / kTicks;
    std::printf("macros run: %d\n", runs);
    std::printf("one quiet tick: %.2f us; at 250 ms: %.4f%% of one core\n", perTick * 1e6,
                perTick / 0.25 * 100);
    return 0;
}

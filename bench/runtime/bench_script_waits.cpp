// Prints what waiting costs the processor: a script delay and a window wait on the real
// event loop, with a timer firing every 50 ms as the trigger poll would; how often an
// empty repetition of millions of runs lets that timer through; and how fast the
// interpreter types literal text on the fake keyboard.
#include "runtime/ScriptFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <ctime>

using namespace quillet;

namespace {

double processorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void measure(const char* what, const QByteArray& script) {
    testing::ScriptFixture f(testing::ScriptFixture::Time::Real);
    QTimer ticks;
    int ticked = 0;
    QObject::connect(&ticks, &QTimer::timeout, [&] { ++ticked; });
    ticks.start(50);
    QElapsedTimer wall;
    wall.start();
    const double before = processorMs();
    f.runScript(script);
    std::printf("%-28s wall %6lld ms  processor %6.1f ms  timer ticks handled %d\n", what,
                static_cast<long long>(wall.elapsed()), processorMs() - before, ticked);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    measure("<<SECS2>>", "<<SECS2>>");
    measure("<<LOOKFOR:none~~SECS:3>>", "<<LOOKFOR:none~~SECS:3>>");
    measure("<<REP20000000>><<ENDREP>>", "<<REP20000000>><<ENDREP>>");

    testing::ScriptFixture f;
    const QByteArray text = QByteArray("The quick brown fox, 42 times! ").repeated(200);
    QElapsedTimer wall;
    wall.start();
    f.runScript(text);
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    std::printf("typing %lld characters on the fake keyboard: %.0f characters per second\n",
                static_cast<long long>(text.size()), double(text.size()) / seconds);
    return 0;
}

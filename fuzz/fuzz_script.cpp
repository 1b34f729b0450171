// Key scripts of any content and length, run as an advanced macro on the fake platform
// with the manual clock (no real waits). The macro can run itself and a program macro
// through <<RUN:. Errors must be RuntimeErrors; a script still running after its share of
// event passes is stopped at one. Afterwards no injected key is held, TokensOnly is off
// and the trigger poll is on. A loop that makes no event passes runs into libFuzzer's
// -timeout.
#include "platform/RuntimeError.h"
#include "runtime/ScriptFixture.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

using namespace quillet;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

namespace {

// Event passes allowed per input. Every step of a script's loops makes one, so this
// bounds the time of inputs such as repetitions of billions of runs; delays cost nothing
// on the manual clock.
constexpr int kPassesPerInput = 20000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testing::ScriptFixture* f = [] {
        auto* fixture = new testing::ScriptFixture;
        fixture->addMacro(QStringLiteral("m"), 4);
        fixture->addMacro(QStringLiteral("s"), 1);
        fixture->fake.windows.openWindow(QStringLiteral("Calc"));
        fixture->prompt.whileShown = [fixture] { fixture->prompt.answers = {"a^{TAB}"}; };
        return fixture;
    }();
    // Nothing of an earlier input accumulates: an input may run billions of steps.
    f->manualClock.restart();
    f->fake.keyboard.events.clear();
    f->fake.shell.calls.clear();
    f->fake.windows.foregroundRequests.clear();
    f->fake.windows.enumerations = 0;
    f->prompt.prompts.clear();
    f->keyState = {};
    f->writeFile(QStringLiteral("m1.key"),
                 QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    f->manualClock.limitPasses(kPassesPerInput);
    try {
        f->dispatcher.processHotKey(1);
    } catch (const RuntimeError&) {
        // an error ends the macro, as it should
    } catch (const runtime::ManualEventClock::OutOfPasses&) {
        // still running: stopped at an event pass, as an event that ends the program would
    }
    if (f->sendKey.tokensOnly() || !f->triggerTimer.isActive())
        std::abort();
    for (int key = 0; key < 256; ++key)
        if (f->fake.keyboard.isKeyDown(static_cast<std::uint8_t>(key)))
            std::abort();
    return 0;
}

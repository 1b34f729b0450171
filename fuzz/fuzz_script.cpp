// Key scripts of any content, run as an advanced macro on the fake platform with the
// manual clock (no real waits). The macro can run itself and a program macro through
// <<RUN:. Errors must be RuntimeErrors; afterwards no injected key is held, TokensOnly is
// off and the trigger poll is on.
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

// Counts of four or more digits make single inputs run for seconds (a repetition of
// thousands of runs); smaller ones cover the same code.
bool hasLongNumber(const std::uint8_t* data, std::size_t size) {
    int digits = 0;
    for (std::size_t i = 0; i < size; ++i) {
        digits = data[i] >= '0' && data[i] <= '9' ? digits + 1 : 0;
        if (digits >= 4)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 512 || hasLongNumber(data, size))
        return -1;
    static testing::ScriptFixture* f = [] {
        auto* fixture = new testing::ScriptFixture;
        fixture->addMacro(QStringLiteral("m"), 4);
        fixture->addMacro(QStringLiteral("s"), 1);
        fixture->fake.windows.openWindow(QStringLiteral("Calc"));
        fixture->prompt.whileShown = [fixture] { fixture->prompt.answers = {"a^{TAB}"}; };
        return fixture;
    }();
    f->fake.keyboard.events.clear();
    f->keyState = {};
    f->writeFile(QStringLiteral("m1.key"),
                 QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        f->dispatcher.processHotKey(1);
    } catch (const RuntimeError&) {
        // an error ends the macro, as it should
    }
    if (f->sendKey.tokensOnly() || !f->triggerTimer.isActive())
        std::abort();
    for (int key = 0; key < 256; ++key)
        if (f->fake.keyboard.isKeyDown(static_cast<std::uint8_t>(key)))
            std::abort();
    return 0;
}

// Key strings of any content: send() either emits balanced key events or raises one of
// its two errors, and never leaves a key it pressed held down.
#include "keys/SendKey.h"
#include "platform/RuntimeError.h"
#include "platform/fake/FakeKeyboard.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

using namespace quillet;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    platform::FakeKeyboard keyboard;
    keys::SendKeyState state;
    state.tokensOnly = data[0] & 1;
    keys::SendKey sendKey(keyboard, state);
    const QString keys =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    try {
        const int result = sendKey.send(keys);
        if (result != (keys.isEmpty() ? -1 : 0))
            std::abort();
    } catch (const RuntimeError& error) {
        if (error.text() != u"Invalid token" && error.text() != u"No Closing brackets")
            std::abort();
    }
    for (int key = 0; key < 256; ++key)
        if (keyboard.isKeyDown(static_cast<std::uint8_t>(key)))
            std::abort();
    return 0;
}

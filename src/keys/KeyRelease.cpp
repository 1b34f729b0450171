/*
 * Waits until keys are released by polling stillDown(), running a short event loop between checks
 * so that events keep being handled while it waits.
 */
#include "keys/KeyRelease.h"

#include "platform/Keyboard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace quillet::keys {

void waitForKeysReleased(const std::function<bool()>& stillDown) {
    QCoreApplication::processEvents();
    while (stillDown()) {
        QEventLoop loop;
        QTimer::singleShot(KeyReleasePollMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void waitForKeyboardReleased(platform::Keyboard& keyboard) {
    waitForKeysReleased([&keyboard] { return keyboard.anyKeyDown(); });
}

} // namespace quillet::keys

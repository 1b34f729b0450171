#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Driving windows that show modally: the test arranges what to do in a window before the
// call that opens it, and the window is found by its object name once it shows.
namespace quillet::testing {

// Runs action once, as soon as the top-level window objectName shows (a modal window
// shows inside the call that opens it).
inline void whenShown(const QString& objectName, std::function<void(QWidget&)> action) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, objectName, action] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != objectName || !window->isVisible())
                continue;
            poll->stop();
            poll->deleteLater();
            action(*window);
            return;
        }
    });
    poll->start(10);
}

inline void click(QWidget& window, const char* name) {
    auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    button->click();
}

} // namespace quillet::testing

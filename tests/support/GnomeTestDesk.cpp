/*
 * Helpers that ask a rig service on the session bus what GNOME Shell shows, and tell it to act as
 * a user would. Each query falls back to an empty title, an empty list or (-1, -1) when the reply
 * is not valid, so a rig that does not answer reads as nothing shown. Actions send one call, then
 * poll the queries every 20 ms with QTest::qWait, which keeps the event loop running, until the
 * shell reports the wanted state or 10 s pass. waitUntilFocused chains the wait for the title, the
 * focus request and the witness's own start.
 */
#include "support/GnomeTestDesk.h"

#include "platform/wayland/GnomeRemoteDesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QTest>

namespace quillet::testing {

namespace {

// A blocking call whose reply may be an error message; callers tell it apart through
// QDBusReply::isValid.
QDBusMessage rigCall(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("com.velmora.QuilletRig.Ready"), QStringLiteral("/com/velmora/QuilletRig"),
        QStringLiteral("com.velmora.QuilletRig"), method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
}

} // namespace

QString gnomeFocusedTitle() {
    const QDBusReply<QString> title = rigCall(QStringLiteral("FocusedTitle"));
    return title.isValid() ? title.value() : QString();
}

QStringList gnomeTitles() {
    const QDBusReply<QStringList> titles = rigCall(QStringLiteral("Titles"));
    return titles.isValid() ? titles.value() : QStringList();
}

void gnomeFocus(const QString& title) {
    // mutter may still give the focus to a window that has just been mapped, after the
    // activation: asked again, as a user clicks again, until the shell reports it.
    const QDeadlineTimer deadline(10000);
    // Each round re-sends Focus and waits up to 500 ms for it to take; after 10 s it returns
    // without saying whether the focus took.
    do {
        rigCall(QStringLiteral("Focus"), {title});
        const QDeadlineTimer settle(500);
        while (gnomeFocusedTitle() != title && !settle.hasExpired())
            QTest::qWait(20);
    } while (gnomeFocusedTitle() != title && !deadline.hasExpired());
}

bool gnomePlace(const QString& title, const QRect& rectangle) {
    rigCall(QStringLiteral("Place"),
            {title, rectangle.x(), rectangle.y(), rectangle.width(), rectangle.height()});
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const QDBusReply<QList<int>> frame = rigCall(QStringLiteral("Frame"), {title});
        // A frame is x, y, width and height; any other size counts as no answer and polling goes
        // on.
        if (frame.isValid() && frame.value().size() == 4) {
            const QList<int> f = frame.value();
            const QRect placed(f[0], f[1], f[2], f[3]);
            // Example: asked for (0, 0, 800, 600), a frame of (0, 32, 795, 568) passes: the same
            // left edge, a right edge of 794 against 799, and it contains the centre (399, 299).
            if (placed.x() == rectangle.x() && placed.right() <= rectangle.right() &&
                placed.contains(rectangle.center()))
                return true;
        }
        QTest::qWait(20);
    }
    return false;
}

QPoint gnomePointer() {
    const QDBusReply<QList<int>> place = rigCall(QStringLiteral("Pointer"));
    if (!place.isValid() || place.value().size() != 2)
        return {-1, -1};
    return {place.value()[0], place.value()[1]};
}

void gnomeSwitchInputSource(unsigned index) {
    // QVariant::fromValue keeps the index unsigned in the call's arguments.
    rigCall(QStringLiteral("SwitchInputSource"), {QVariant::fromValue(index)});
}

namespace {

bool waitUntilShown(const QString& title) {
    const QDeadlineTimer deadline(10000);
    // Checks before it waits, so a window already listed returns at once.
    while (!gnomeTitles().contains(title))
        if (deadline.hasExpired())
            return false;
        else
            QTest::qWait(20);
    return true;
}

} // namespace

bool GnomeTerminal::waitUntilShown() const {
    return testing::waitUntilShown(title());
}

bool waitUntilFocused(const WestonWitness& witness) {
    if (!waitUntilShown(witness.title()))
        return false;
    gnomeFocus(witness.title());
    const QDeadlineTimer deadline(10000);
    // Focus alone is not enough: the witness must also report that it started, so both are polled
    // together.
    while (!(witness.started() && gnomeFocusedTitle() == witness.title()))
        if (deadline.hasExpired())
            return false;
        else
            QTest::qWait(20);
    return true;
}

void pressCtrlAltK(platform::wayland::GnomeRemoteDesktop& user) {
    // Ctrl, Alt and K go down in that order and come up in reverse, so both modifiers are held
    // while K goes down and up.
    for (const unsigned key : {kEvdevCtrl, kEvdevAlt, kEvdevK})
        user.keycode(key, true);
    for (const unsigned key : {kEvdevK, kEvdevAlt, kEvdevCtrl})
        user.keycode(key, false);
}

} // namespace quillet::testing

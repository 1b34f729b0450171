#include "app/TrayMenu.h"
#include "support/QuilletProcess.h"
#include "support/WaylandTestDesk.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

#include <optional>

using namespace quillet;
using testing::endQuilletProcesses;
using testing::QuilletSandbox;

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString listWindowTitle = QStringLiteral("Velmora Quillet");

QDBusMessage call(const QDBusConnection& bus, const QString& service, const QString& path,
                  const QString& interface, const QString& method,
                  const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, 5000);
}

QVariant property(const QDBusConnection& bus, const QString& service, const QString& path,
                  const QString& interface, const QString& name) {
    const QDBusMessage reply =
        call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
             QStringLiteral("Get"), {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// A tray item as the watcher lists it: a bus name, maybe followed by the object's path.
struct TrayItem {
    QString service;
    QString path;
};

// The item the process with pid registered with the bus's watcher, once it is there.
std::optional<TrayItem> registeredItemOf(const QDBusConnection& bus, qint64 pid) {
    const QStringList items = property(bus, watcherService, watcherPath, watcherService,
                                       QStringLiteral("RegisteredStatusNotifierItems"))
                                  .toStringList();
    for (const QString& item : items) {
        const qsizetype slash = item.indexOf(u'/');
        TrayItem found{item.left(slash),
                       slash < 0 ? QStringLiteral("/StatusNotifierItem") : item.mid(slash)};
        const QDBusReply<uint> owner = bus.interface()->servicePid(found.service);
        if (owner.isValid() && owner.value() == pid)
            return found;
    }
    return std::nullopt;
}

// One entry of an exported menu (com.canonical.dbusmenu), with the entries below it.
struct MenuEntry {
    int id = 0;
    QVariantMap properties;
    QList<MenuEntry> children;

    QString label() const { return properties.value(QStringLiteral("label")).toString(); }
};

MenuEntry readEntry(const QDBusArgument& argument) {
    MenuEntry entry;
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        entry.children.append(readEntry(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    return entry;
}

// Where the item exports its menu.
QString menuPathOf(const QDBusConnection& bus, const TrayItem& item) {
    return property(bus, item.service, item.path, QStringLiteral("org.kde.StatusNotifierItem"),
                    QStringLiteral("Menu"))
        .value<QDBusObjectPath>()
        .path();
}

// The whole menu the item exports.
MenuEntry exportedMenu(const QDBusConnection& bus, const TrayItem& item) {
    const QString menuPath = menuPathOf(bus, item);
    const QDBusMessage reply =
        call(bus, item.service, menuPath, QStringLiteral("com.canonical.dbusmenu"),
             QStringLiteral("GetLayout"), {0, -1, QStringList()});
    if (reply.arguments().size() < 2)
        return {};
    return readEntry(reply.arguments().at(1).value<QDBusArgument>());
}

// One line per entry, top to bottom, submenus right after their entry: the nesting, the
// label, whether it is a separator, disabled or ticked.
QString describe(const MenuEntry& menu, int level = 0) {
    QStringList lines;
    for (const MenuEntry& entry : menu.children) {
        const QVariantMap& p = entry.properties;
        QString line = QStringLiteral("%1|%2").arg(level).arg(entry.label());
        if (p.value(QStringLiteral("type")).toString() == u"separator")
            line += QStringLiteral("|separator");
        if (!p.value(QStringLiteral("enabled"), true).toBool())
            line += QStringLiteral("|disabled");
        if (p.value(QStringLiteral("toggle-state"), 0).toInt() == 1)
            line += QStringLiteral("|ticked");
        lines.append(line);
        if (!entry.children.isEmpty())
            lines.append(describe(entry, level + 1));
    }
    return lines.join(u'\n');
}

// The tray menu as the program builds it, in the form above; the tick of Show Hints and the
// enabled Open as after a start-up with the setting's default.
QString expectedMenu() {
    QStringList lines;
    for (const app::TrayMenuItem& row : app::trayMenuItems()) {
        if (row.isSeparator()) {
            lines.append(QStringLiteral("%1||separator").arg(row.level));
            continue;
        }
        // A menu on the bus marks its mnemonic with an underscore.
        QString line =
            QStringLiteral("%1|%2").arg(row.level).arg(QString(row.caption).replace(u'&', u'_'));
        if (row.checkable)
            line += QStringLiteral("|ticked");
        lines.append(line);
    }
    return lines.join(u'\n');
}

std::optional<MenuEntry> entryLabelled(const MenuEntry& menu, const QString& label) {
    for (const MenuEntry& entry : menu.children) {
        if (entry.label() == label)
            return entry;
        if (auto below = entryLabelled(entry, label))
            return below;
    }
    return std::nullopt;
}

// Clicks the menu entry with that label, as a tray host does.
bool clickMenuEntry(const QDBusConnection& bus, const TrayItem& item, const QString& label) {
    const std::optional<MenuEntry> entry = entryLabelled(exportedMenu(bus, item), label);
    if (!entry)
        return false;
    const QString menuPath = menuPathOf(bus, item);
    return call(bus, item.service, menuPath, QStringLiteral("com.canonical.dbusmenu"),
                QStringLiteral("Event"),
                {entry->id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0U})
               .type() == QDBusMessage::ReplyMessage;
}

// A session bus of the test's own, with nobody on it but whom the test lets on.
class PrivateBus {
public:
    PrivateBus() {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    }
    ~PrivateBus() {
        QDBusConnection::disconnectFromBus(QStringLiteral("private"));
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    QString address() const { return m_address; }
    QDBusConnection connect() const {
        return QDBusConnection::connectToBus(m_address, QStringLiteral("private"));
    }

private:
    QProcess m_daemon;
    QString m_address;
};

} // namespace

// The smallest tray host a desktop could have: a watcher that takes every item and says a
// host is there.
class TinyWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    int registrations = 0;

    bool isHostRegistered() const { return true; }
    QStringList items() const { return m_items; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& item) {
        ++registrations;
        // An item names its object's path, or a bus name; a path is on the caller's name.
        const QString entry = item.startsWith(u'/') ? message().service() + item : item;
        m_items.removeAll(entry);
        m_items.append(entry);
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    QStringList m_items;
};

// The real program in a sway session with a tray host on the session bus (swaybar), with
// none, and with one that goes away and comes back.
class WaylandTrayTest : public QObject {
    Q_OBJECT

    QuilletSandbox m_sandbox;
    QByteArray m_sessionBus;

    // Starts the program on the bus in DBUS_SESSION_BUS_ADDRESS (none when it is unset),
    // with the list window hidden unless there is no tray.
    QProcess* startQuillet() {
        if (!m_sandbox.writeFile(QStringLiteral("macros.ini"), "[Main]\nEntries=0\nFirstRun=0\n"))
            return nullptr;
        QProcess* quillet = m_sandbox.start({}, this);
        return quillet->waitForStarted() ? quillet : nullptr;
    }

    // Starts the program (above) and waits until its icon is registered with the watcher
    // on bus; the icon, or nothing after 10 s.
    std::optional<TrayItem> startWithIcon(const QDBusConnection& bus, QProcess** started) {
        *started = startQuillet();
        if (!*started)
            return std::nullopt;
        const QDeadlineTimer deadline(10000);
        for (;;) {
            if (auto item = registeredItemOf(bus, (*started)->processId());
                item || deadline.hasExpired())
                return item;
            QTest::qWait(20);
        }
    }

    static bool listWindowShown() { return testing::waitUntilShown(listWindowTitle); }
    static bool hasTrayHost(const QDBusConnection& bus) {
        return bus.isConnected() && bus.interface()->isServiceRegistered(watcherService);
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            QSKIP("no Wayland session: run under scripts/with-wayland");
        qunsetenv("QT_QPA_PLATFORM");
        qunsetenv("DISPLAY");
        m_sessionBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    void init() {
        // The cases named ...InTheBar need swaybar's tray on the session bus.
        if (QByteArray(QTest::currentTestFunction()).endsWith("InTheBar") &&
            !hasTrayHost(QDBusConnection::sessionBus()))
            QSKIP("no tray host on the session bus: run under scripts/with-wayland --bar");
        QVERIFY(m_sandbox.emptyMacroFolder());
    }
    void cleanup() {
        endQuilletProcesses(this);
        if (m_sessionBus.isEmpty())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_sessionBus);
    }

    // The bar's tray lists the icon; its menu is the tray menu, and it works.
    void iconAndMenuInTheBar() {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        QProcess* quillet = nullptr;
        const std::optional<TrayItem> item = startWithIcon(bus, &quillet);
        QVERIFY2(item, "the icon did not come into the tray");
        // The menu is answered from the program's event loop: its start-up is over.
        QCOMPARE(describe(exportedMenu(bus, *item)), expectedMenu());
        QVERIFY2(!testing::isShown(listWindowTitle), "the list window shows beside a tray");

        // Show Hints writes its setting and the exported tick follows.
        QVERIFY(clickMenuEntry(bus, *item, QStringLiteral("_Show Hints")));
        QTRY_VERIFY_WITH_TIMEOUT(
            !describe(exportedMenu(bus, *item)).contains(QStringLiteral("_Show Hints|ticked")),
            5000);

        QVERIFY(clickMenuEntry(bus, *item, QStringLiteral("_Open")));
        QVERIFY2(listWindowShown(), "Open did not show the list window");

        QVERIFY(clickMenuEntry(bus, *item, QStringLiteral("_Exit")));
        QVERIFY2(quillet->waitForFinished(10000), "Exit did not end the program");
        QCOMPARE(quillet->exitCode(), 0);
    }

    // A tray host has no double click: a click on the icon (the item's activation) opens the
    // list window. swaybar draws no menu but asks the item for it: the menu shows, floating
    // since it cannot sit at the icon, and with the focus.
    void clicksOnTheIconInTheBar_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("opensList");
        QTest::newRow("click") << QStringLiteral("Activate") << true;
        QTest::newRow("right click") << QStringLiteral("ContextMenu") << false;
    }
    void clicksOnTheIconInTheBar() {
        QFETCH(QString, method);
        QFETCH(bool, opensList);
        const QDBusConnection bus = QDBusConnection::sessionBus();
        QProcess* quillet = nullptr;
        const std::optional<TrayItem> item = startWithIcon(bus, &quillet);
        QVERIFY2(item, "the icon did not come into the tray");
        const QDBusMessage reply =
            call(bus, item->service, item->path, QStringLiteral("org.kde.StatusNotifierItem"),
                 method, {10, 10});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        if (opensList) {
            QVERIFY2(listWindowShown(), "the click on the icon did not show the list window");
            return;
        }
        const auto menuFocused = [] {
            const QJsonObject window = testing::focusedWindow();
            return window.value(QLatin1String("app_id")).toString() == u"quillet" &&
                   window.value(QLatin1String("type")).toString() == u"floating_con";
        };
        QTRY_VERIFY2_WITH_TIMEOUT(menuFocused(), "the menu did not show as a floating window",
                                  10000);
        QVERIFY(!testing::isShown(listWindowTitle));
    }

    // sway restarts its bar when it reloads its configuration: the icon comes into the new
    // bar's tray. (That the list window stays hidden meanwhile is the tray host test's.)
    void iconBackAfterSwayReloadsInTheBar() {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        QProcess* quillet = nullptr;
        const std::optional<TrayItem> item = startWithIcon(bus, &quillet);
        QVERIFY2(item, "the icon did not come into the tray");
        const uint oldBar = bus.interface()->servicePid(watcherService);
        testing::swaymsg({QStringLiteral("reload")});
        QTRY_VERIFY_WITH_TIMEOUT(hasTrayHost(bus) &&
                                     bus.interface()->servicePid(watcherService) != oldBar &&
                                     registeredItemOf(bus, quillet->processId()),
                                 10000);
    }

    void withoutTrayHostTheListShows_data() {
        QTest::addColumn<bool>("withBus");
        QTest::newRow("no session bus") << false;
        QTest::newRow("session bus without a host") << true;
    }
    void withoutTrayHostTheListShows() {
        QFETCH(bool, withBus);
        std::optional<PrivateBus> bus;
        if (withBus) {
            bus.emplace();
            QVERIFY(!bus->address().isEmpty());
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
        } else {
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        QVERIFY(startQuillet());
        QVERIFY2(listWindowShown(), "without a tray the list window did not show");
    }

    // The host goes while the list window is hidden: the window comes back, since nothing
    // else would lead to the program. The host comes back: the icon registers again.
    void trayHostGoesAndComesBack() {
        PrivateBus privateBus;
        QVERIFY(!privateBus.address().isEmpty());
        QDBusConnection bus = privateBus.connect();
        QVERIFY(bus.isConnected());
        TinyWatcher watcher;
        QVERIFY(bus.registerObject(watcherPath, &watcher,
                                   QDBusConnection::ExportAllSlots |
                                       QDBusConnection::ExportAllProperties));
        QVERIFY(bus.registerService(watcherService));
        qputenv("DBUS_SESSION_BUS_ADDRESS", privateBus.address().toUtf8());

        QProcess* quillet = nullptr;
        const std::optional<TrayItem> item = startWithIcon(bus, &quillet);
        QVERIFY2(item, "the icon did not come to the watcher");
        QCOMPARE(watcher.registrations, 1);
        QVERIFY(!exportedMenu(bus, *item).children.isEmpty());
        QVERIFY2(!testing::isShown(listWindowTitle), "the list window shows beside a tray");

        QVERIFY(bus.unregisterService(watcherService));
        QVERIFY2(listWindowShown(), "the list window stayed hidden when the tray went away");

        QVERIFY(bus.registerService(watcherService));
        QTRY_COMPARE_WITH_TIMEOUT(watcher.registrations, 2, 10000);
    }
};

QTEST_GUILESS_MAIN(WaylandTrayTest)
#include "tst_wayland_tray.moc"

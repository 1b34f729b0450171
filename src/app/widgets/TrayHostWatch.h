#pragma once

#include <QObject>

class QDBusServiceWatcher;

namespace quillet::app {

// The host of StatusNotifierItem icons on the session bus (a bar's tray, a desktop panel),
// which is where the tray icon lives on Wayland desktops. Qt chooses such a host once, when
// the program starts, and tells nobody when it goes away or comes back; this watch does.
class TrayHostWatch : public QObject {
    Q_OBJECT
public:
    explicit TrayHostWatch(QObject* parent = nullptr);

    // The host's watcher service is on the bus now.
    bool present() const { return m_present; }

signals:
    void presentChanged(bool present);

private:
    void setPresent(bool present);

    QDBusServiceWatcher* m_watcher = nullptr;
    bool m_present = false;
};

} // namespace quillet::app

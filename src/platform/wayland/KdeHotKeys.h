#pragma once

#include "platform/HotKeys.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace quillet::platform {

// System-wide shortcuts on KDE Plasma: actions of KDE's global shortcut service
// (org.kde.kglobalaccel, which KWin serves), made over the session bus. Each registration
// is an action of the component "quillet" named after this process and the registration,
// with the combination as its shortcut; the service tells of a press with its component's
// globalShortcutPressed signal. A combination another action holds (of another program,
// or of another process of ours) is refused: the service sets no shortcut then. Every
// action is given back (unregistered) when its registration ends and at exit, so none is
// left in the user's shortcut settings; those of a process that was killed are given back
// by the next one that starts.
class KdeHotKeys : public HotKeys {
    Q_OBJECT
public:
    // nullptr when the session bus has no global shortcut service.
    static std::unique_ptr<KdeHotKeys> open();
    explicit KdeHotKeys(QObject* parent = nullptr);
    ~KdeHotKeys() override;

    int acquireId() override { return m_nextId++; }
    void releaseId(int id) override { unregisterHotKey(id); }
    bool registerHotKey(int id, std::uint32_t modifiers, std::uint8_t virtualKey) override;
    void unregisterHotKey(int id) override;

    // The key code (Qt's: key and modifiers) the service takes for a combination; 0 for a
    // key it has no code for.
    static int keyCode(std::uint32_t modifiers, std::uint8_t virtualKey);

private slots:
    void shortcutPressed(const QString& component, const QString& action, qlonglong timestamp);

private:
    QStringList actionId(int id) const;
    // Unregisters the actions of processes of ours that have ended without doing so.
    void giveBackLeftovers();
    void giveBack(int id);

    int m_nextId = 1;
    std::map<int, int> m_keys; // registration id -> key code
};

} // namespace quillet::platform

#pragma once

#include "platform/Desktop.h"
#include "platform/DesktopShell.h"
#include "platform/wayland/GnomeHotKeys.h"
#include "platform/wayland/GnomeJournal.h"
#include "platform/wayland/GnomeKeyboard.h"
#include "platform/wayland/GnomeShellExtension.h"
#include "platform/wayland/GnomeWindowSystem.h"

#include <QString>

#include <memory>

namespace quillet::platform {

// Every service of a GNOME session on Wayland: typing through mutter's remote-desktop
// session, the windows and the hot keys through Quillet's GNOME Shell extension, the
// journal through both.
class GnomeDesktop : public Desktop {
public:
    // Whether mutter's remote-desktop service is on the session bus, asked before Qt
    // starts; why tells what is missing.
    static bool reachable(QString* why);
    // nullptr, with error telling why, when the desktop cannot be used.
    static std::unique_ptr<GnomeDesktop> open(QString* error);
    explicit GnomeDesktop(std::unique_ptr<GnomeKeyboard> keyboard);

    // While the extension does not run, the user is told what is missing and asked
    // whether it is to be enabled (the first time only).
    Platform platform(Dialogs& dialogs) override;

    wayland::GnomeShellExtension& extension() { return m_extension; }
    GnomeKeyboard& keyboard() { return *m_keyboard; }
    GnomeJournal& journal() { return m_journal; }

    // Asks the user whether to enable the extension, and does so on Yes; false when it
    // still does not run afterwards, which the user is told.
    bool offerExtension(Dialogs& dialogs);

    static QString enableQuestion();
    static QString notEnabledMessage(const QString& why);

private:
    std::unique_ptr<GnomeKeyboard> m_keyboard;
    wayland::GnomeShellExtension m_extension;
    DesktopShell m_shell;
    GnomeWindowSystem m_windows;
    GnomeHotKeys m_hotKeys;
    GnomeJournal m_journal;
    bool m_offered = false;
};

} // namespace quillet::platform

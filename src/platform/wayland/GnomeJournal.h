#pragma once

#include "journal/QueuedJournal.h"
#include "platform/wayland/GnomePlayer.h"

namespace quillet::platform {

// The journal control of GNOME: it plays journals recorded on X11 (see GnomePlayer),
// queued as journal::QueuedJournal says, and ends the pointer's session once nothing is
// left to play. Recording fails with a message: no Wayland protocol lets a program see
// the input that goes to other programs.
class GnomeJournal : public journal::QueuedJournal {
    Q_OBJECT
public:
    GnomeJournal(wayland::GnomeRemoteDesktop& keys, wayland::GnomeShellExtension& extension,
                 QObject* parent = nullptr);

    void startRecording() override;
    void stopRecording() override {}
    // Whether the user's Esc cancels the running playback.
    bool cancellable() const { return m_player.cancellable(); }

protected:
    journal::JournalPlayer* player(QString*) override { return &m_player; }
    void queueEmptied() override { m_player.closePointer(); }

private:
    GnomePlayer m_player;
};

} // namespace quillet::platform

#pragma once

#include "journal/QueuedJournal.h"
#include "platform/wayland/WaylandPlayer.h"

namespace quillet::platform {

// The journal control of a wlroots Wayland desktop: it plays journals recorded on X11
// (see WaylandPlayer), queued as journal::QueuedJournal says. No Wayland protocol lets a
// program see the input that goes to other programs, so recording fails with a message.
class WaylandJournal : public journal::QueuedJournal {
    Q_OBJECT
public:
    WaylandJournal(WaylandConnection& connection, WaylandKeyboard& keyboard,
                   std::unique_ptr<wayland::SwayEscapeWatch> escape, QObject* parent = nullptr);

    void startRecording() override;
    void stopRecording() override {}
    // Whether the user's Esc cancels the running playback.
    bool cancellable() const { return m_player.cancellable(); }

protected:
    journal::JournalPlayer* player(QString*) override { return &m_player; }

private:
    WaylandPlayer m_player;
};

} // namespace quillet::platform

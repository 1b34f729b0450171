#pragma once

#include "journal/QueuedJournal.h"
#include "platform/wayland/KdePlayer.h"

namespace quillet::platform {

// The journal control of KDE Plasma: it plays journals recorded on X11 (see KdePlayer),
// queued as journal::QueuedJournal says. Recording fails with a message: no Wayland
// protocol lets a program see the input that goes to other programs.
class KdeJournal : public journal::QueuedJournal {
    Q_OBJECT
public:
    KdeJournal(WaylandConnection& connection, KdeKeyboard& keyboard, QObject* parent = nullptr);

    void startRecording() override;
    void stopRecording() override {}

protected:
    journal::JournalPlayer* player(QString*) override { return &m_player; }

private:
    KdePlayer m_player;
};

} // namespace quillet::platform

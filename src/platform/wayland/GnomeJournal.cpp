/*
 * Plays journals through a GnomePlayer built on the session and the extension; every start of a
 * recording fails at once with UnavailableJournal's refusal message.
 */
#include "platform/wayland/GnomeJournal.h"

#include "platform/wayland/UnavailableJournal.h"

namespace quillet::platform {

GnomeJournal::GnomeJournal(wayland::GnomeRemoteDesktop& keys,
                           wayland::GnomeShellExtension& extension, QObject* parent)
    : QueuedJournal(parent), m_player(keys, extension) {}

void GnomeJournal::startRecording() {
    emit failed(UnavailableJournal::recordingRefused(recordFileName()));
}

} // namespace quillet::platform

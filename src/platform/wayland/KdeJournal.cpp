/*
 * Plays journals through a KdePlayer on the shared connection and keyboard, while recording only
 * reports failure.
 */
#include "platform/wayland/KdeJournal.h"

#include "platform/wayland/UnavailableJournal.h"

namespace quillet::platform {

KdeJournal::KdeJournal(WaylandConnection& connection, KdeKeyboard& keyboard, QObject* parent)
    : QueuedJournal(parent), m_player(connection, keyboard) {}

void KdeJournal::startRecording() {
    emit failed(UnavailableJournal::recordingRefused(recordFileName()));
}

} // namespace quillet::platform

#include "platform/wayland/TriggerWatchLock.h"

#include "platform/wayland/WaylandLog.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quillet::platform {

TriggerWatchLock::~TriggerWatchLock() {
    if (m_file >= 0)
        ::close(m_file);
}

QString TriggerWatchLock::file() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    display.replace(u'/', u'_'); // a display given as a path
    return QDir(folder).filePath(QStringLiteral("quillet-trigger-watch-%1.lock").arg(display));
}

bool TriggerWatchLock::claim() {
    if (m_watching)
        return true;
    const QByteArray path = QFile::encodeName(file());
    const int opened = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (opened < 0) {
        // Without a lock no process can be told apart from another: this one watches, so
        // that triggers work at all.
        qCWarning(wayland::lcWayland, "the trigger watch %s cannot be opened: %s", path.constData(),
                  std::strerror(errno));
        m_watching = true;
        return true;
    }
    if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        ::close(opened); // held by a living process; asked again at its next tick
        return false;
    }
    m_file = opened;
    m_watching = true;
    return true;
}

} // namespace quillet::platform

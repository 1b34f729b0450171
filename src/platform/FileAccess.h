#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace quillet::platform {

// The one way the program writes a file: the bytes go to a new file in the same folder,
// which is written out, synced and checked, and only then renamed over the old one. A
// failure at any step removes the new file and leaves the old one as it was. An existing
// file keeps its permissions; a new one gets newFileMode (the umask aside).
struct WriteFailure {
    QString reason; // the system's words, e.g. "No space left on device"
    // The folder did not let us create the new file (read-only or not ours), although the
    // file itself may be writable: saving needs a new file beside the old one.
    bool folderRefusesNewFiles = false;
};
inline constexpr mode_t PrivateFileMode = 0600;
std::optional<WriteFailure> replaceFile(const QString& path, QByteArrayView bytes,
                                        mode_t newFileMode = PrivateFileMode);

// Reads a whole file, refusing anything but a regular file (a named pipe would block, a
// device could be endless) and files larger than maxSize.
struct FileRead {
    std::optional<QByteArray> bytes;
    bool missing = false; // the file does not exist
    QString reason;       // why it was not read, when bytes is empty
    struct stat info {};  // of the file read, when bytes were read
};
FileRead readRegularFile(const QString& path, qsizetype maxSize);

// Creates the folder and every missing folder above it with mode 0700, as the base
// directory rules want for the user's own folders; folders that exist keep their mode.
// False (with errno set) when a folder cannot be created.
bool makePrivateFolder(const QString& path);

} // namespace quillet::platform

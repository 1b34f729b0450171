#pragma once

#include "catalogue/CatalogueKeys.h"
#include "catalogue/ProfileFile.h"

#include <QString>

namespace quillet::catalogue {

// Upper-cases the letters a to z only; every other character stays as it is.
QString upperAscii(const QString& text);

// The kinds of macro.
enum class MacroType { StartApplication = 1, Keystrokes = 2, MouseAndKeyboard = 3, Advanced = 4 };

// The catalogue "macros.ini" and the per-macro files beside it, all in the macro folder.
class MacroCatalogue {
public:
    // folder ends in a path separator.
    explicit MacroCatalogue(QString folder);

    // The user's macro folder: $XDG_CONFIG_HOME/quillet/ (by default ~/.config/quillet/).
    static QString defaultFolder();

    const QString& folder() const { return m_folder; }
    ProfileFile& file() { return m_file; }

    static QString sectionOf(int number) {
        return sections::RecordPrefix + QString::number(number);
    }

    // The number of records: Main/Entries, but no more than the number of the last record
    // section the file holds. Records past that one would all read as defaults; counting
    // them would make every walk over the records as long as a mistyped Entries, however
    // small the file.
    int entries();
    // The text between the window title and the time-out of a <<LOOKFOR: command; an
    // empty setting means the default "~~".
    QString waitForSeparator();
    QString readRecord(int number, const QString& key, const QString& fallback) {
        return m_file.readString(sectionOf(number), key, fallback);
    }
    int readRecordInt(int number, const QString& key, int fallback) {
        return m_file.readInt(sectionOf(number), key, fallback);
    }
    void writeRecord(int number, const QString& key, const QString& value) {
        m_file.writeString(sectionOf(number), key, value);
    }

    // Calls run(n) for every record n from 1 to Entries (read once, at the start) whose
    // Name equals name, letters a to z compared without regard to case, in ascending
    // order, and afterEach() after every record, matching or not. Each Name is read when
    // its turn comes, so what run() changes is seen by the records after it.
    void forEachNamed(const QString& name, const auto& run, const auto& afterEach) {
        const QString wanted = upperAscii(name);
        const int count = entries();
        for (int n = 1; n <= count; ++n) {
            if (upperAscii(readRecord(n, keys::Name, QString())) == wanted)
                run(n);
            afterEach();
        }
    }

    // The path of a per-macro file (name + extension, trailing blanks of the name dropped),
    // or an empty text when the name would reach outside the macro folder.
    QString macroFilePath(const QString& name, const QString& extension) const;
    // The path of a file name relative to the macro folder, or an empty text when the
    // name would reach outside it.
    QString pathInFolder(const QString& fileName) const;

private:
    int lastRecordNumber();

    QString m_folder;
    ProfileFile m_file;
    std::uint64_t m_lastRecordRevision = 0; // the file revision m_lastRecord belongs to
    int m_lastRecord = 0;
};

// Removes trailing characters with codes up to 32.
QString trimTrailing(const QString& text);
// Removes leading and trailing characters with codes up to 32.
QString trimControl(const QString& text);

// Whether name can name a per-macro file: not "." or "..", no "/" or "\" and no NUL.
bool isSafeMacroName(const QString& name);

} // namespace quillet::catalogue

#include "listwin/MacroDeletion.h"

#include "catalogue/MacroCatalogue.h"
#include "listwin/MacroRows.h"

#include <QFile>
#include <QSet>

namespace quillet::listwin {

namespace {

// No stored value holds a line break, so this marks a key that is not there.
const QString kAbsent = QStringLiteral("\n");

// Record from takes the place of record to with exactly the keys it has: a key it lacks
// stays absent instead of being written as a default (an absent Name shows the section
// name, an absent Type runs nothing; written defaults would change both). A record
// without keys keeps its section all the same: records are counted up to the last section.
// present holds the case-folded names of the sections before the first move.
void moveRecord(catalogue::MacroCatalogue& catalogue, int from, int to,
                const QSet<QString>& present) {
    catalogue.file().eraseSection(catalogue::MacroCatalogue::sectionOf(to));
    if (present.contains(catalogue::MacroCatalogue::sectionOf(from).toCaseFolded()))
        catalogue.file().addSection(catalogue::MacroCatalogue::sectionOf(to));
    for (const QString& key : catalogue::keys::Record) {
        const QString value = catalogue.readRecord(from, key, kAbsent);
        if (value != kAbsent)
            catalogue.writeRecord(to, key, value);
    }
}

void removeMacroFile(const catalogue::MacroCatalogue& catalogue, const QString& caption,
                     const QString& extension) {
    const QString path = catalogue.macroFilePath(caption, extension);
    if (!path.isEmpty())
        QFile::remove(path); // a file that is missing or in use is skipped
}

} // namespace

bool deleteMacroRecord(catalogue::MacroCatalogue& catalogue, int number, const QString& caption) {
    {
        catalogue::ProfileFile::Batch batch(catalogue.file());
        const int count = catalogue.entries();
        if (recordCaption(catalogue, number) != caption)
            return false; // the batch writes nothing
        QSet<QString> present;
        for (const QString& section : catalogue.file().sectionNames())
            present.insert(section.toCaseFolded());
        for (int r = number; r < count; ++r) // reads each section before it is written
            moveRecord(catalogue, r + 1, r, present);
        catalogue.file().eraseSection(catalogue::MacroCatalogue::sectionOf(count));
        catalogue.file().writeInt(catalogue::sections::Main, catalogue::keys::Entries, count - 1);
        batch.commit();
    }
    removeMacroFile(catalogue, caption, QStringLiteral(".key"));
    removeMacroFile(catalogue, caption, QStringLiteral(".dat"));
    return true;
}

} // namespace quillet::listwin

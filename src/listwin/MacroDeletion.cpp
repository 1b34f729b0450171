#include "listwin/MacroDeletion.h"

#include "catalogue/MacroCatalogue.h"

#include <QFile>

namespace quillet::listwin {

namespace {

struct NumberKey {
    const char* name;
    int fallback;
};

constexpr const char* kTextKeys[] = {"Name", "FileName", "Trigger", "FoundHandle"};
constexpr NumberKey kNumberKeys[] = {{"Type", 1}, {"HotKey", 0}, {"Speed", 1}};

// Record from takes the place of record to, key by key, missing keys written as their
// defaults.
void moveRecord(catalogue::MacroCatalogue& catalogue, int from, int to) {
    for (const char* key : kTextKeys) {
        const QString name = QString::fromLatin1(key);
        catalogue.writeRecord(to, name, catalogue.readRecord(from, name, QString()));
    }
    for (const auto& key : kNumberKeys) {
        const QString name = QString::fromLatin1(key.name);
        catalogue.writeRecord(to, name,
                              QString::number(catalogue.readRecordInt(from, name, key.fallback)));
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
        if (number < 1 || number > count)
            return false; // the batch writes nothing
        for (int r = number; r < count; ++r)
            moveRecord(catalogue, r + 1, r);
        catalogue.file().eraseSection(catalogue::MacroCatalogue::sectionOf(count));
        catalogue.file().writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), count - 1);
        batch.commit();
    }
    removeMacroFile(catalogue, caption, QStringLiteral(".key"));
    removeMacroFile(catalogue, caption, QStringLiteral(".dat"));
    return true;
}

} // namespace quillet::listwin

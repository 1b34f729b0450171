#include "support/CatalogueFixture.h"

#include <QDir>
#include <QFile>

namespace quillet::testing {

namespace {

QString folderIn(const QTemporaryDir& dir, const QString& macroFolder) {
    if (macroFolder.isEmpty())
        return dir.path() + u'/';
    if (!QDir(dir.path()).mkpath(macroFolder))
        qFatal("cannot make %s", qPrintable(macroFolder));
    return dir.filePath(macroFolder) + u'/';
}

// A folder that cannot be set up leaves nothing to test; the fuzzer and the benchmark use
// the fixture too, outside any test case.
void writeWhole(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

CatalogueFixture::CatalogueFixture(const QString& macroFolder)
    : catalogue(folderIn(dir, macroFolder)) {}

bool CatalogueFixture::exists(const QString& name) const {
    return QFile::exists(filePath(name));
}

QString CatalogueFixture::writeFile(const QString& name, const QByteArray& bytes) const {
    writeWhole(filePath(name), bytes);
    return filePath(name);
}

void CatalogueFixture::writeCatalogue(const QByteArray& text) {
    writeWhole(catalogue.file().path(), text);
}

} // namespace quillet::testing

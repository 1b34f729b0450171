#pragma once

#include "catalogue/MacroCatalogue.h"
#include "platform/fake/FakePlatform.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace quillet::testing {

// A catalogue in an empty temporary folder, and the fake desktop services. Paths are
// relative to the temporary folder; the catalogue's folder is that folder or, when
// named, a folder inside it.
struct CatalogueFixture {
    explicit CatalogueFixture(const QString& macroFolder = {});

    QString filePath(const QString& name) const { return dir.filePath(name); }
    bool exists(const QString& name) const;
    // Writes a file whole and returns its path.
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    // Writes the catalogue file as plain text, as a user or another program would.
    void writeCatalogue(const QByteArray& text);

    QTemporaryDir dir;
    catalogue::MacroCatalogue catalogue;
    platform::FakePlatform fake;
};

} // namespace quillet::testing

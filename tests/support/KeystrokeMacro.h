#pragma once

#include "journal/JournalFormat.h"
#include "journal/JournalNotation.h"
#include "support/QuilletProcess.h"

#include <QByteArray>
#include <QString>

namespace quillet::testing {

// What the keystroke macro below types.
inline const QByteArray kKeystrokeMacroTyped = "Ok42";

// Makes a keystroke macro recorded on X11 (Shift, o, k, 4 and 2 as key codes of a US
// keyboard) the only entry of the sandbox's catalogue, named name; false when it cannot be
// written.
inline bool writeKeystrokeMacro(const QuilletSandbox& sandbox, const QString& name) {
    const journal::Journal keys{
        1280, 1024, true,
        events(QStringLiteral("+50/20 +32/20 -32/20 -50/20 +45/20 -45/20 +13/20 -13/20 "
                              "+11/20 -11/20"))};
    QString error;
    if (!journal::writeJournalFile(sandbox.macroFolder() + QStringLiteral("/%1.dat").arg(name),
                                   keys, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return sandbox.writeFile(QStringLiteral("macros.ini"),
                             QStringLiteral("[Main]\nEntries=1\nFirstRun=0\n[Macro1]\nName=%1\n"
                                            "Type=2\nFileName=%1.dat\n")
                                 .arg(name)
                                 .toUtf8());
}

} // namespace quillet::testing

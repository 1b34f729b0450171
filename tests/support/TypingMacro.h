#pragma once

#include "support/CtrlAltK.h"
#include "support/QuilletProcess.h"

#include <QByteArray>
#include <QString>

// A macro that types a text, the catalogue's only entry, for tests and benches that start
// the real program; and its shortcut pressed as a user presses it.
namespace quillet::testing {

enum class MacroStart {
    CommandLine, // run by "/OPEN:Typed"; the list window stays hidden
    CtrlAltK,    // on Ctrl+Alt+K; at this first run the list window shows once it is bound
};

// Makes the macro "Typed" (in "Typed.key") that types text the only entry of the sandbox's
// catalogue; false when it cannot be written.
inline bool writeTypingMacro(const QuilletSandbox& sandbox, const QByteArray& text,
                             MacroStart start) {
    const bool onHotKey = start == MacroStart::CtrlAltK;
    QByteArray entry = QByteArray("[Main]\nEntries=1\nFirstRun=") + (onHotKey ? '1' : '0') +
                       "\n[Macro1]\nName=Typed\nType=4\nFileName=Typed.key\n";
    if (onHotKey)
        entry += "HotKey=" + QByteArray::number(kCtrlAltKValue) + '\n';
    return sandbox.writeFile(QStringLiteral("Typed.key"), text) &&
           sandbox.writeFile(QStringLiteral("macros.ini"), entry);
}

} // namespace quillet::testing

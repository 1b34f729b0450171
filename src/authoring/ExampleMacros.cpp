/*
 * Builds the example macros a new catalogue starts with: five advanced scripts, plus one
 * start-application entry whose command line is the given help page. It writes them through
 * appendMacro only when the catalogue file is missing.
 */
#include "authoring/ExampleMacros.h"

#include "authoring/NewMacro.h"

#include <QFile>

namespace quillet::authoring {

namespace {

// The name and script are read as Latin-1, and NewMacro's other fields keep their defaults.
NewMacro advanced(const char* name, const char* script) {
    return {.type = catalogue::MacroType::Advanced,
            .name = QString::fromLatin1(name),
            .script = QString::fromLatin1(script)};
}

} // namespace

QList<NewMacro> exampleMacros(const QString& helpPage) {
    return {
        advanced("Example - Modifier keys",
                 "<<SHIFT>>this line is typed, selected, copied and pasted below."
                 "<<SHIFT>><<HOME>><<CTRL>>c<<END>><<ENTER>><<CTRL>>v<<ENTER>>"),
        advanced("Example - Repeat a line", "<<REP3>>One of three lines.<<ENTER>><<ENDREP>>"),
        advanced("Example - Date and time", "Written on <<LONGDATE>> at <<SHORTTIME>>.<<ENTER>>"),
        advanced("Example - Ask for a value",
                 "<<INPUT:Whom shall this letter greet?>>Dear <<WRITEVALUE>>,<<ENTER>><<ENTER>>"),
        advanced("Example - Wait for a window",
                 "<<LOOKFOR:Untitled Document 1~~SECS:10>><<FOCUS:Untitled Document 1>>"
                 "Typed once the editor window is there.<<ENTER>>"),
        {.type = catalogue::MacroType::StartApplication,
         .name = QStringLiteral("Example - Open the help"),
         .commandLine = helpPage},
    };
}

bool installExampleMacros(catalogue::MacroCatalogue& catalogue, const QString& helpPage) {
    // Only into a catalogue that is missing, not into one that exists but cannot be read.
    if (QFile::exists(catalogue.file().path()) || !catalogue.file().readProblem().isEmpty())
        return false;
    // Macros are appended in list order. A file that exists, or a catalogue that reports a read
    // problem, makes this return false with nothing written.
    for (const NewMacro& macro : exampleMacros(helpPage))
        appendMacro(catalogue, macro);
    return true;
}

} // namespace quillet::authoring

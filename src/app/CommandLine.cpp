/*
 * Turns the program's arguments into macro runs and keeps the state that decides when a "/CLOSE"
 * process may end. doCommandLine gets each argument's upper-cased name from wantedName and hands
 * every matching catalogue record number to the processHotKey callback, with each run wrapped in
 * error reporting. recordFinished stores each finish report, and shouldTerminate weighs it against
 * the "/CLOSE" flag. informationRequested stands apart and answers an exact "--help" or
 * "--version" command line.
 */
#include "app/CommandLine.h"

#include "app/ProductInfo.h"
#include "catalogue/MacroCatalogue.h"
#include "platform/ErrorReport.h"

#include <QCoreApplication>

namespace quillet::app {

namespace {
const QString kClose = QStringLiteral("/CLOSE");
const QString kOpen = QStringLiteral("/OPEN:");
// Caps the characters taken after "/OPEN:", before trimming; a bare name has no cap.
constexpr qsizetype kMaxNameLength = 150;

// %1 is the macro folder.
constexpr char16_t kUsage[] =
    u"Usage: quillet [/OPEN:name | name]... [/CLOSE]\n"
    u"       quillet --help | --version\n"
    u"\n"
    u"Quillet keeps a catalogue of named keyboard and mouse macros and plays them\n"
    u"back from hot keys, window titles and its command line. Without arguments it\n"
    u"waits in the notification area of the X11 desktop.\n"
    u"\n"
    u"  /OPEN:name  run every macro called name (letter case is ignored, blanks\n"
    u"              around the name are dropped; quote a name that holds blanks:\n"
    u"              quillet \"/OPEN:Daily Report\" /CLOSE)\n"
    u"  name        an argument without a switch is a macro name too, taken whole\n"
    u"  /CLOSE      end the program once a macro it ran has finished\n"
    u"  --help      show this text (only as the whole command line)\n"
    u"  --version   show the version (only as the whole command line)\n"
    u"\n"
    u"Macro folder: %1\n"
    u"  the catalogue macros.ini and each macro's .key or .dat file\n"
    u"\n"
    u"Environment:\n"
    u"  XDG_CONFIG_HOME   the macro folder is quillet/ in it (default ~/.config)\n"
    u"  DISPLAY           the X display Quillet works on\n"
    u"  WAYLAND_DISPLAY   not used: on Wayland, Quillet works through Xwayland\n"
    u"  QT_LOGGING_RULES  Qt's diagnostic messages on standard error\n"
    u"\n"
    u"The manual page tells more: man quillet\n";

} // namespace

CommandLine::CommandLine(catalogue::MacroCatalogue& catalogue, platform::Dialogs& dialogs,
                         std::function<void(int)> processHotKey)
    : m_catalogue(catalogue), m_dialogs(dialogs), m_processHotKey(std::move(processHotKey)) {}

QString CommandLine::wantedName(const QString& argument) {
    // The first six characters are compared upper-cased, so "/open:" and "/Open:" count as the
    // switch; an argument shorter than the prefix never matches.
    const QString prefix = catalogue::upperAscii(argument.left(kOpen.size()));
    if (prefix != kOpen)
        return catalogue::upperAscii(argument);
    // Example: "/open: Daily Report " gives " Daily Report " here, which trimControl and the
    // upper-casing below turn into the compared name.
    QString name = catalogue::trimControl(argument.mid(kOpen.size(), kMaxNameLength));
    // A shell hands the quotes of /OPEN:"Daily Report" over as they were typed, where the
    // Windows command line removes them: one enclosing pair is dropped here.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = catalogue::trimControl(name.mid(1, name.size() - 2));
    return catalogue::upperAscii(name);
}

void CommandLine::doCommandLine(const QStringList& arguments) {
    // Reset on every call, so only this call's arguments decide whether the process ends itself.
    m_closeWhenDone = false;
    for (const QString& argument : arguments) {
        // Any argument that begins with "/CLOSE" in any letter case is the switch and names no
        // macro; its place among the arguments does not matter, since shouldTerminate reads the
        // flag only later.
        const bool close = catalogue::upperAscii(argument.left(kClose.size())) == kClose;
        if (!close) {
            // An error ends that one macro and is shown; the other macros named on the
            // command line still run, and the program goes on starting.
            m_catalogue.forEachNamed(
                wantedName(argument),
                [this](int n) { platform::reportErrors(m_dialogs, [&] { m_processHotKey(n); }); },
                [] { QCoreApplication::processEvents(); });
        }
        if (close)
            m_closeWhenDone = true;
    }
}

bool CommandLine::shouldTerminate() const {
    // Both statuses count as a finished macro; any other status, including none reported yet,
    // keeps the process running.
    return m_closeWhenDone && (m_finishStatus == u"True" || m_finishStatus == u"NoRecord");
}

std::optional<QString> informationRequested(const QStringList& arguments,
                                            const QString& macroFolder) {
    // Equality over the whole list: "--HELP", or "--help" with any other argument, falls through
    // to nullopt.
    if (arguments == QStringList{QStringLiteral("--help")})
        return QString::fromUtf16(kUsage).arg(macroFolder);
    if (arguments == QStringList{QStringLiteral("--version")})
        return product::name.toString() + u' ' + product::version() + u'\n';
    return std::nullopt;
}

} // namespace quillet::app

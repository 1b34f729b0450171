#pragma once

#include "runtime/RuntimeFlags.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace quillet::catalogue {
class MacroCatalogue;
}
namespace quillet::platform {
class Dialogs;
}

namespace quillet::app {

// The command line ("/OPEN:name", a bare name, "/CLOSE") and the finish reports that let a
// process started with "/CLOSE" end itself once a macro has finished.
class CommandLine : public runtime::FinishReport {
public:
    CommandLine(catalogue::MacroCatalogue& catalogue, platform::Dialogs& dialogs,
                std::function<void(int)> processHotKey);

    // Runs every macro the arguments name (argument 0, the program, excluded).
    void doCommandLine(const QStringList& arguments);

    void recordFinished(const QString& status) override { m_finishStatus = status; }
    const QString& finishStatus() const { return m_finishStatus; }
    bool closeWhenDone() const { return m_closeWhenDone; }

    // What the playback timer checks at every tick: "/CLOSE" was given and a macro has
    // reported its finish.
    bool shouldTerminate() const;

    // The name an argument asks for, in the upper-cased form it is compared in.
    static QString wantedName(const QString& argument);

private:
    catalogue::MacroCatalogue& m_catalogue;
    platform::Dialogs& m_dialogs;
    std::function<void(int)> m_processHotKey;
    QString m_finishStatus;
    bool m_closeWhenDone = false;
};

// The answer to "--help" or "--version" when either is the whole command line, else nothing:
// any other command line, "/OPEN:--help" or "--help /CLOSE" among them, names macros as it
// always did. macroFolder is the folder the usage names as the home of the catalogue.
std::optional<QString> informationRequested(const QStringList& arguments,
                                            const QString& macroFolder);

} // namespace quillet::app

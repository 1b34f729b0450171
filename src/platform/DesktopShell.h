#pragma once

#include "platform/Shell.h"

#include <QStringList>

namespace quillet::platform {

// Starts programs detached and hands everything else (documents, folders, web and mail
// addresses) to the desktop's default handler, xdg-open. Nothing goes through /bin/sh.
class DesktopShell : public Shell {
public:
    void open(const QString& file, const QString& parameters, const QString& folder) override;

    // The program that runs file with parameters, or an empty program when file names
    // nothing: an executable runs itself, anything else runs xdg-open.
    struct Launch {
        QString program;
        QStringList arguments;
    };
    static Launch launchFor(const QString& file, const QString& parameters);
};

// Splits a command line into arguments the way a Windows command line splits: blanks and
// tabs separate, a double quote starts or ends a quoted stretch, and "" inside a quoted
// stretch is one double quote.
QStringList splitWindowsArguments(const QString& text);

} // namespace quillet::platform

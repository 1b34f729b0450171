#include "app/HelpPages.h"

#include <QDir>

namespace quillet::app {

HelpPages HelpPages::besideExecutable(const QString& executableFolder) {
    // QUILLET_HELP_FROM_BIN is the help folder relative to the folder of the executable.
    const QDir help(
        QDir::cleanPath(executableFolder + u'/' + QStringLiteral(QUILLET_HELP_FROM_BIN)));
    return {help.filePath(QStringLiteral("operation.html")),
            help.filePath(QStringLiteral("faq.html"))};
}

} // namespace quillet::app

#pragma once

#include <QString>

namespace quillet::app {

// The program's help pages, installed with it: in the build tree and in the installed tree
// alike they sit in share/quillet/help/ beside the folder of the executable.
struct HelpPages {
    QString operation;
    QString faq;

    // The pages for an executable in executableFolder.
    static HelpPages besideExecutable(const QString& executableFolder);
};

} // namespace quillet::app

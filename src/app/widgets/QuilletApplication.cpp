/*
 * Installs a QApplication whose notify catches any RuntimeError or std::exception that an event
 * handler throws, and shows its text through the set Dialogs or, before any are set, through
 * qWarning.
 */
#include "app/widgets/QuilletApplication.h"

#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"

#include <exception>

namespace quillet::app {

QuilletApplication::QuilletApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QuilletApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const RuntimeError& error) {
        show(error.text());
    } catch (const std::exception& error) {
        show(QString::fromLocal8Bit(error.what()));
    }
    // Reached only after an error was caught, so the event counts as not handled.
    return false;
}

void QuilletApplication::show(const QString& text) {
    if (m_dialogs)
        m_dialogs->showError(text);
    else
        qWarning("%s", qPrintable(text));
}

} // namespace quillet::app

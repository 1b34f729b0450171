#pragma once

#include <QApplication>

namespace quillet::platform {
class Dialogs;
}

namespace quillet::app {

// The program's QApplication. An error that a handler lets escape is shown in an error box
// here, where the event enters the program, and never crosses the event loop.
class QuilletApplication : public QApplication {
    Q_OBJECT
public:
    QuilletApplication(int& argc, char** argv);

    // Where escaped errors are shown; until it is set they are written to stderr.
    void setErrorDialogs(platform::Dialogs* dialogs) { m_dialogs = dialogs; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void show(const QString& text);

    platform::Dialogs* m_dialogs = nullptr;
};

} // namespace quillet::app

#pragma once

#include "app/HelpPages.h"
#include "app/QuilletApp.h"
#include "app/TQuillet.h"
#include "catalogue/MacroCatalogue.h"
#include "listwin/TfrmMain.h"
#include "platform/fake/FakePlatform.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// The whole program on the fake desktop, with its macro folder in a temporary folder.
namespace rig {

// The fake shell, with a hook that runs at every "open": a witness of the program's state
// while a macro runs.
class WitnessShell : public quillet::platform::FakeShell {
public:
    std::function<void(const QString& file)> onOpen;
    void open(const QString& file, const QString& parameters, const QString& folder) override {
        FakeShell::open(file, parameters, folder);
        if (onOpen)
            onOpen(file);
    }
};

class AppRig {
public:
    QTemporaryDir dir;
    quillet::platform::FakePlatform fake;
    WitnessShell shell;
    int terminated = 0;
    int endedAtOnce = 0;
    bool trayAvailable = true;
    bool placesWindows = true; // false: as on Wayland
    std::unique_ptr<quillet::app::QuilletApp> app;

    QString folder() const { return dir.path() + u'/'; }
    QString catalogueFile() const { return dir.filePath(QStringLiteral("macros.ini")); }

    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    void writeCatalogue(const QByteArray& text) { writeFile(QStringLiteral("macros.ini"), text); }
    QByteArray catalogueBytes() const {
        QFile file(catalogueFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString read(const QString& section, const QString& key) {
        quillet::catalogue::ProfileFile file(catalogueFile());
        return file.readString(section, key, QStringLiteral("(missing)"));
    }

    // Builds the program and runs its start-up with these arguments.
    quillet::app::QuilletApp& start(const QStringList& arguments = {}) {
        create();
        app->start(arguments);
        return *app;
    }
    void create() {
        quillet::app::HostHooks hooks;
        hooks.terminate = [this] { ++terminated; };
        hooks.endAtOnce = [this] { ++endedAtOnce; };
        hooks.trayAvailable = [this] { return trayAvailable; };
        app = std::make_unique<quillet::app::QuilletApp>(
            quillet::platform::Platform{fake.keyboard, fake.hotKeys, fake.windows, shell,
                                        fake.journal, fake.dialogs, placesWindows},
            folder(),
            quillet::app::HelpPages::besideExecutable(QCoreApplication::applicationDirPath()),
            hooks);
    }
    // The program ends: every window goes, as at the end of the process.
    void stop() { app.reset(); }

    quillet::listwin::TfrmMain& listWindow() { return app->frmMain(); }
    QMenu& trayMenu() { return app->quillet().popupMenu(); }
    QAction* trayAction(const QString& name) {
        return trayMenu().findChild<QAction*>(name, Qt::FindChildrenRecursively);
    }
};

} // namespace rig

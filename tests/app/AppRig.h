#pragma once

#include "app/HelpPages.h"
#include "app/widgets/QuilletApp.h"
#include "app/widgets/TQuillet.h"
#include "listwin/widgets/TfrmMain.h"
#include "support/CatalogueFixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTest>

#include <functional>
#include <memory>

// The whole program on the fake desktop, with its macro folder in a temporary folder.
namespace quillet::testing {

// The fake shell, with a hook that runs at every "open": a witness of the program's state
// while a macro runs.
class WitnessShell : public platform::FakeShell {
public:
    std::function<void(const QString& file)> onOpen;
    void open(const QString& file, const QString& parameters, const QString& folder) override {
        FakeShell::open(file, parameters, folder);
        if (onOpen)
            onOpen(file);
    }
};

class AppRig : public CatalogueFixture {
public:
    WitnessShell shell;
    int terminated = 0;
    int endedAtOnce = 0;
    bool trayAvailable = true;
    bool statusNotifierTray = false; // true: the tray of Wayland desktops and KDE
    bool placesWindows = true;       // false: as on Wayland
    std::unique_ptr<app::QuilletApp> app;

    QString catalogueFile() const { return filePath(QStringLiteral("macros.ini")); }
    QByteArray catalogueBytes() const {
        QFile file(catalogueFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString read(const QString& section, const QString& key) {
        catalogue::ProfileFile file(catalogueFile());
        return file.readString(section, key, QStringLiteral("(missing)"));
    }

    // Builds the program and runs its start-up with these arguments.
    app::QuilletApp& start(const QStringList& arguments = {}) {
        create();
        app->start(arguments);
        return *app;
    }
    void create() {
        app::HostHooks hooks;
        hooks.terminate = [this] { ++terminated; };
        hooks.endAtOnce = [this] { ++endedAtOnce; };
        hooks.trayAvailable = [this] { return trayAvailable; };
        hooks.statusNotifierTray = statusNotifierTray;
        app = std::make_unique<app::QuilletApp>(
            platform::Platform{fake.keyboard, fake.hotKeys, fake.windows, shell, fake.journal,
                               fake.dialogs, placesWindows},
            catalogue.folder(),
            app::HelpPages::besideExecutable(QCoreApplication::applicationDirPath()), hooks);
    }
    // The program ends: every window goes, as at the end of the process.
    void stop() { app.reset(); }

    listwin::TfrmMain& listWindow() { return app->frmMain(); }
    QMenu& trayMenu() { return app->quillet().popupMenu(); }
    QAction* trayAction(const QString& name) {
        return trayMenu().findChild<QAction*>(name, Qt::FindChildrenRecursively);
    }
};

} // namespace quillet::testing

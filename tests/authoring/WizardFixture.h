#pragma once

#include "AuthoringFakes.h"
#include "authoring/widgets/TfrmWizard.h"
#include "authoring/widgets/WizardPages.h"
#include "support/CatalogueFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace quillet::testing {

// The wizard window on the fake platform with a catalogue in a temporary folder; the
// program actions it calls record what they were asked.
struct WizardFixture : CatalogueFixture {
    WizardFixture() {
        steps.hints = &hints;
        actions.existingMacroNames = [this] { return existingNames; };
        actions.bindHotKeySlots = [this] { ++binds; };
        actions.setListWindowVisible = [this](bool visible) { listVisible.append(visible); };
        actions.propertiesRecordingStopped = [this] { ++propertiesStops; };
        actions.createShortcut = [this](int folder, int n) { shortcuts.append({folder, n}); };
        actions.openHelp = [this] { ++helpOpened; };
        actions.supportPage = QStringLiteral("https://support.example/quillet");
    }

    template <typename Widget = QWidget> Widget* child(const char* name) {
        auto* widget = wizard.findChild<Widget*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    void click(const char* name) { child<QAbstractButton>(name)->click(); }
    void type(const char* name, const QString& text) {
        auto* edit = child<QLineEdit>(name);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    QString page() { return wizard.pages().currentWidget()->objectName(); }
    bool enabled(const char* name) { return child(name)->isEnabled(); }
    bool visible(const char* name) { return child(name)->isVisible(); }

    // From a freshly shown wizard to the page after pnlHotKey, with the kind option chosen.
    void walkToContent(const char* kindOption, const QString& name) {
        click(kindOption);
        click("cmdNext");
        type("edtMacroName", name);
        click("cmdNext");
        click("cmdNext");
    }

    // On to a recording page; option is optCapture (keys) or optManual (mouse and keys).
    void openRecordingPage(const char* option, const QString& name) {
        walkToContent("optRecMouse", name);
        click(option);
        click("cmdNext");
    }

    QString record(int n, const char* key) {
        return catalogue.readRecord(n, QString::fromLatin1(key), QStringLiteral("<missing>"));
    }

    runtime::RuntimeFlags flags;
    RecordingFinishReport finish;
    RecordingHints hints;
    ScriptedStepDialogs steps;
    QStringList existingNames;
    int binds = 0;
    QList<QPair<int, int>> shortcuts;
    QList<bool> listVisible;
    int propertiesStops = 0;
    int helpOpened = 0;
    common::ProgramActions actions;
    authoring::TfrmWizard wizard{catalogue, flags, fake.view(), finish, hints, steps, actions};
};

} // namespace quillet::testing

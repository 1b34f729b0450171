/*
 * Builds the advanced-macro page: a script field that ScriptMarker colours and checks, and a grid
 * of six buttons whose clicks and menu entries go to ScriptEditorLogic. The logic writes back
 * through the page's TokenTarget side, insertToken and focusEditor, and asks questions through an
 * input box the page supplies. An event filter on the field takes Enter away from it and reports
 * it as enterPressed().
 */
#include "authoring/widgets/ScriptEditorPage.h"

#include "authoring/widgets/ScriptMarker.h"
#include "authoring/widgets/WizardPages.h"

#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet::authoring {

namespace {

std::optional<QString> askWithInputBox(QWidget* parent, const QString& caption,
                                       const QString& prompt) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, QString(), &ok);
    // A cancel gives no value at all, so the logic can tell it apart from an accepted empty
    // answer.
    if (!ok)
        return std::nullopt;
    return answer;
}

} // namespace

ScriptEditorPage::ScriptEditorPage(HintPresenter& hints, StepDialogs& steps, QWidget* parent)
    : QWidget(parent),
      m_logic(hints, steps, *this, [this](const QString& caption, const QString& prompt) {
          return askWithInputBox(this, caption, prompt);
      }) {
    setObjectName(QStringLiteral("pnlManualKeys"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageTitle(QStringLiteral("Create an advanced macro")));
    layout->addWidget(pageText(QStringLiteral(
        "Type the keys to be played back below.  Use the extra options for additional features.")));

    m_mmoManKeys = new QPlainTextEdit;
    m_mmoManKeys->setObjectName(QStringLiteral("mmoManKeys"));
    // Tab leaves the field for the next control instead of typing a tab.
    m_mmoManKeys->setTabChangesFocus(true);
    m_mmoManKeys->installEventFilter(this);
    // The marker attaches to the field's document and viewport, so it can only be made once the
    // field exists.
    m_marker = new ScriptMarker(m_mmoManKeys);
    layout->addWidget(m_mmoManKeys, 1);

    auto* buttons = new QGridLayout;
    buttons->addWidget(menuButton("cmdSpecialKeys", QStringLiteral("Special &Keys"),
                                  specialKeysMenu(), &ScriptEditorLogic::cmdSpecialKeysChange),
                       0, 0);
    auto* cmdDelay = new QPushButton(QStringLiteral("Start a De&lay"));
    cmdDelay->setObjectName(QStringLiteral("cmdDelay"));
    // Without auto-default, focusing this button does not make it the default, so Enter keeps
    // going to the window's default button.
    cmdDelay->setAutoDefault(false);
    connect(cmdDelay, &QPushButton::clicked, this, [this] { m_logic.cmdDelayClick(); });
    buttons->addWidget(cmdDelay, 0, 1);
    buttons->addWidget(menuButton("mbDateTime", QStringLiteral("&Date / Time"), dateTimeMenu(),
                                  &ScriptEditorLogic::mbDateTimeChange),
                       0, 2);
    buttons->addWidget(menuButton("mbMoreKeys", QStringLiteral("&More Keys"), moreKeysMenu(),
                                  &ScriptEditorLogic::mbMoreKeysChange),
                       1, 0);
    buttons->addWidget(menuButton("mbRepeat", QStringLiteral("&Repeat"), repeatMenu(),
                                  &ScriptEditorLogic::mbRepeatChange),
                       1, 1);
    buttons->addWidget(menuButton("mbMisc", QStringLiteral("M&isc."), miscMenu(),
                                  &ScriptEditorLogic::mbMiscChange),
                       1, 2);
    layout->addLayout(buttons);
}

QPushButton* ScriptEditorPage::menuButton(const char* objectName, const QString& caption,
                                          const QList<MenuEntry>& entries,
                                          void (ScriptEditorLogic::*change)(int)) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAutoDefault(false);
    // The menu is a child of the button and is destroyed with it.
    auto* menu = new QMenu(button);
    // An entry's position in entries is the index passed to the logic's change method, so each
    // menu list must keep the order that method expects.
    for (int index = 0; index < entries.size(); ++index) {
        QAction* action = menu->addAction(entries[index].caption);
        connect(action, &QAction::triggered, this, [this, button, change, index] {
            // The menu is closed but the button is still held down until its menu call
            // returns; an entry that opens a dialog would show it pressed all along.
            button->setDown(false);
            (m_logic.*change)(index);
        });
    }
    button->setMenu(menu);
    return button;
}

void ScriptEditorPage::insertToken(const QString& text) {
    QTextCursor cursor = m_mmoManKeys->textCursor();
    cursor.insertText(text); // replaces the selection, if any
    // Setting the cursor back moves the field's caret to just after the inserted text.
    m_mmoManKeys->setTextCursor(cursor);
    focusEditor();
}

void ScriptEditorPage::focusEditor() {
    m_mmoManKeys->setFocus();
}

void ScriptEditorPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // After the base show, the marker reloads its check context and schedules a new check.
    m_marker->refreshContext();
}

bool ScriptEditorPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_mmoManKeys && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and keypad Enter are consumed with any modifiers, so the field never starts a new
        // line. The page's owner decides what Enter does.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit enterPressed();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillet::authoring

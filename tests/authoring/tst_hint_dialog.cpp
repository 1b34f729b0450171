/*
 * Drives the hint dialog through its setting: a zero-delay timer acts as the user while the modal
 * dialog is up, capturing what it shows, setting its check box and closing it in one of four ways.
 * Closing is expected to write Main/Show Hints as '0' only when the box was cleared and to leave
 * the stored value alone otherwise. Each close also emits showHintsTick once with the box state.
 * With hints switched off the dialog never appears. A fresh fixture and dialog are built before
 * every test, so the box state carries over only within one test.
 */
#include "authoring/widgets/TfrmHint.h"
#include "support/CatalogueFixture.h"
#include "support/FileWritesFail.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace quillet;
using authoring::TfrmHint;

namespace {

// The four ways a user can dismiss the dialog. The data-driven test checks that each of them leads
// to the same write decision.
enum class CloseBy { OkClick, Enter, Escape, WindowClose };

// WindowClose calls close() directly, so the path that involves no button or key is covered too.
void closeDialog(TfrmHint& dialog, CloseBy how) {
    switch (how) {
    case CloseBy::OkClick:
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        break;
    case CloseBy::Enter:
        QTest::keyClick(&dialog, Qt::Key_Return);
        break;
    case CloseBy::Escape:
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
    case CloseBy::WindowClose:
        dialog.close();
        break;
    }
}

} // namespace

class HintDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::CatalogueFixture> m_fixture;
    std::unique_ptr<TfrmHint> m_hint;
    // Object name of the control that had focus when the dialog came up, or empty when none had.
    // It is set from inside showHint's timer.
    QString m_focusAtShow;
    // The raw value of Main/Show Hints, or "<missing>".
    QString showHintsValue() {
        return m_fixture->catalogue.file().readString(
            QStringLiteral("Main"), QStringLiteral("Show Hints"), QStringLiteral("<missing>"));
    }
    QCheckBox* checkBox() { return m_hint->findChild<QCheckBox*>(QStringLiteral("cbShowHint")); }

    // Shows a hint; while it is up, records what it shows, sets the check box and closes
    // it. Returns whether the box was shown.
    bool showHint(const QString& text, bool tick, CloseBy how, QString* shownText = nullptr,
                  bool* boxTickedWhenShown = nullptr, const std::function<void()>& atClose = {}) {
        bool shown = false;
        // The timer is queued before showHint so that it fires inside the dialog's own modal loop.
        // If the hint is not the active modal widget at that moment, the callback does nothing and
        // shown stays false.
        QTimer::singleShot(0, [&] {
            if (QApplication::activeModalWidget() != m_hint.get())
                return;
            shown = true;
            m_focusAtShow = m_hint->focusWidget() ? m_hint->focusWidget()->objectName() : QString();
            if (shownText)
                *shownText =
                    m_hint->findChild<QPlainTextEdit*>(QStringLiteral("mmoHint"))->toPlainText();
            if (boxTickedWhenShown)
                *boxTickedWhenShown = checkBox()->isChecked();
            // The box state at close decides the write: a cleared box switches hints off, while a
            // ticked box writes nothing.
            checkBox()->setChecked(tick);
            if (atClose)
                atClose();
            closeDialog(*m_hint, how);
        });
        m_hint->showHint(text);
        QCoreApplication::processEvents(); // the timer fires here when nothing was shown
        return shown;
    }

private slots:
    void init() {
        m_fixture = std::make_unique<testing::CatalogueFixture>();
        // The dialog shares the fixture's catalogue and fake dialogs, so any error it reports
        // lands in fake.dialogs.errors.
        m_hint = std::make_unique<TfrmHint>(m_fixture->catalogue, m_fixture->fake.dialogs);
    }

    void looksAsGiven() {
        QCOMPARE(m_hint->windowTitle(), QStringLiteral("Quillet Hints"));
        QVERIFY(m_hint->windowFlags() & Qt::Tool);
        QVERIFY(!(m_hint->windowFlags() & Qt::WindowCloseButtonHint));
        auto* memo = m_hint->findChild<QPlainTextEdit*>(QStringLiteral("mmoHint"));
        QVERIFY(memo && memo->isReadOnly());
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(checkBox() && checkBox()->isChecked());
        QCOMPARE(checkBox()->text(), QStringLiteral("Show hints"));
        auto* ok = m_hint->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        QVERIFY(ok && ok->isDefault());
        QCOMPARE(ok->text(), QStringLiteral("&OK"));
    }

    void closingFollowsTheCheckBox_data() {
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<CloseBy>("how");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("trayTick");
        // Rows vary the stored value, the box and the close path. 'after' is the raw stored text:
        // '<missing>' means the key was never written, and '-1' shows that a ticked box leaves an
        // unusual stored value exactly as it was.
        QTest::newRow("missing, ticked, OK: nothing written")
            << QByteArray() << true << CloseBy::OkClick << "<missing>" << true;
        QTest::newRow("missing, cleared, OK: switched off")
            << QByteArray() << false << CloseBy::OkClick << "0" << false;
        QTest::newRow("on, cleared, Escape: switched off")
            << QByteArray("[Main]\nShow Hints=1\n") << false << CloseBy::Escape << "0" << false;
        QTest::newRow("on, ticked, Enter: nothing written")
            << QByteArray("[Main]\nShow Hints=1\n") << true << CloseBy::Enter << "1" << true;
        QTest::newRow("on, cleared, window closed: switched off")
            << QByteArray("[Main]\nShow Hints=1\n") << false << CloseBy::WindowClose << "0"
            << false;
        QTest::newRow("on, ticked, window closed: nothing written")
            << QByteArray("[Main]\nShow Hints=-1\n") << true << CloseBy::WindowClose << "-1"
            << true;
    }

    void closingFollowsTheCheckBox() {
        QFETCH(QByteArray, catalogue);
        QFETCH(bool, tick);
        QFETCH(CloseBy, how);
        QFETCH(QString, after);
        QFETCH(bool, trayTick);
        // Rows with an empty catalogue keep the fixture's catalogue as created, so Show Hints
        // starts out missing.
        if (!catalogue.isEmpty())
            m_fixture->writeCatalogue(catalogue);
        // One emission per close is expected, whether or not anything was written, carrying the
        // box state at close.
        QSignalSpy tray(&m_hint->logic(), &authoring::HintLogic::showHintsTick);

        QString shownText;
        QVERIFY(showHint(QStringLiteral("Press Start to record."), tick, how, &shownText));
        QCOMPARE(shownText, QStringLiteral("Press Start to record."));
        // cmdOK must hold the focus as soon as the hint appears.
        QCOMPARE(m_focusAtShow, QStringLiteral("cmdOK"));
        QVERIFY(!m_hint->isVisible());
        QCOMPARE(showHintsValue(), after);
        QCOMPARE(tray.size(), 1);
        QCOMPARE(tray[0][0].toBool(), trayTick);
        QCOMPARE(m_fixture->fake.dialogs.errors, QStringList());
    }

    void nothingShownWhileHintsAreOff() {
        m_fixture->writeCatalogue("[Main]\nShow Hints=0\n");
        QSignalSpy tray(&m_hint->logic(), &authoring::HintLogic::showHintsTick);
        // With Show Hints=0 the timer finds no modal dialog, so showHint returns false. The memo
        // stays empty because the text is never even loaded.
        QVERIFY(!showHint(QStringLiteral("never shown"), true, CloseBy::OkClick));
        QCOMPARE(m_hint->findChild<QPlainTextEdit*>(QStringLiteral("mmoHint"))->toPlainText(),
                 QString());
        QCOMPARE(tray.size(), 0);
        QCOMPARE(showHintsValue(), QStringLiteral("0"));
    }

    // The box is never reset: after the tray switched hints back on, the next hint opens
    // with it cleared, and closing it as it is switches hints off again.
    void checkBoxKeepsItsStateBetweenShowings() {
        // The first hint closes with the box cleared, which switches hints off, so the second call
        // shows nothing.
        QVERIFY(showHint(QStringLiteral("first"), false, CloseBy::OkClick));
        QVERIFY(!showHint(QStringLiteral("second"), true, CloseBy::OkClick));

        m_fixture->catalogue.file().writeBool(QStringLiteral("Main"), QStringLiteral("Show Hints"),
                                              true); // the tray's Show Hints
        bool tickedWhenShown = true;
        QVERIFY(
            showHint(QStringLiteral("third"), false, CloseBy::Enter, nullptr, &tickedWhenShown));
        // The box still carries the cleared state from the first showing, so closing it unchanged
        // writes '0' again.
        QVERIFY(!tickedWhenShown);
        QCOMPARE(showHintsValue(), QStringLiteral("0"));
    }

    // A setting that cannot be written is reported; hints stay on and so does the tick.
    void failedWriteIsShownAndKeepsTheTick() {
        m_fixture->writeCatalogue("[Main]\nShow Hints=1\n");
        QSignalSpy tray(&m_hint->logic(), &authoring::HintLogic::showHintsTick);
        // The failing-writes guard is created in atClose, just before the dialog closes, so only
        // the write made on closing fails.
        std::unique_ptr<testing::FileWritesFail> fail;
        QVERIFY(showHint(QStringLiteral("hint"), false, CloseBy::OkClick, nullptr, nullptr,
                         [&] { fail = std::make_unique<testing::FileWritesFail>(); }));
        fail.reset();
        // One error starting with 'Unable to write to ' is expected. No tick is emitted, and the
        // stored '1' is kept.
        QCOMPARE(m_fixture->fake.dialogs.errors.size(), 1);
        QVERIFY(
            m_fixture->fake.dialogs.errors[0].startsWith(QStringLiteral("Unable to write to ")));
        QCOMPARE(tray.size(), 0);
        QCOMPARE(showHintsValue(), QStringLiteral("1"));
    }
};

QTEST_MAIN(HintDialogTest)
#include "tst_hint_dialog.moc"

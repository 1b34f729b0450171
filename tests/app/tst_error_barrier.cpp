/*
 * Runs one test against a real QuilletApplication built in main. The application is passed to the
 * test object so the test can install fake error dialogs in it.
 */
#include "app/widgets/QuilletApplication.h"
#include "platform/RuntimeError.h"
#include "platform/fake/FakeDialogs.h"

#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace quillet;

// Errors that handlers let escape are shown where the event entered the program; the
// event loop goes on.
class ErrorBarrierTest : public QObject {
    Q_OBJECT

public:
    explicit ErrorBarrierTest(app::QuilletApplication& application) : m_application(application) {}

private slots:
    void escapedErrorsAreShownAndTheLoopGoesOn() {
        platform::FakeDialogs dialogs;
        m_application.setErrorDialogs(&dialogs);
        int after = 0;
        // The three zero-delay timers fire in order. Both exception types must reach the dialogs
        // as their message texts, and the third timer must still run.
        QTimer::singleShot(0, this, [] { throw RuntimeError(QStringLiteral("Invalid token")); });
        QTimer::singleShot(0, this, [] { throw std::runtime_error("out of range"); });
        QTimer::singleShot(0, this, [&] { ++after; });
        QTRY_COMPARE(after, 1);
        QCOMPARE(dialogs.errors, QStringList({"Invalid token", "out of range"}));
        // Detaches the fake dialogs before they go out of scope at the end of the case.
        m_application.setErrorDialogs(nullptr);
    }

private:
    app::QuilletApplication& m_application;
};

int main(int argc, char** argv) {
    app::QuilletApplication application(argc, argv);
    ErrorBarrierTest test(application);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_error_barrier.moc"

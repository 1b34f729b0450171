/*
 * Exercises app::HotKeyBank against fake hot keys, dialogs and a catalogue from CatalogueFixture,
 * with a counting keyboard and shared runtime flags. init builds a fresh bank whose fill callback
 * counts list rebuilds and whose run callback records each macro number and then calls m_macro.
 * Each test writes a catalogue, calls bindHotKeySlots, then presses combinations through the fake,
 * which reaches the bank within press. The checks cover which slots end up registered, which
 * macros ran, the busy flag, shown errors, and how often the keyboard was polled while the bank
 * waits for keys to be let go.
 */
#include "app/HotKeyBank.h"
#include "keys/KeyRelease.h"
#include "platform/RuntimeError.h"
#include "platform/fake/FakePlatform.h"
#include "runtime/RuntimeFlags.h"
#include "support/CatalogueFixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace quillet;
using platform::FakeHotKeys;

namespace {

using Combination = FakeHotKeys::Combination;
// In these catalogues, a record with HotKey=49224 is the one this combination starts, and
// HotKey=49226 is the one kCtrlAltJ starts.
const Combination kCtrlAltH{platform::ModControl | platform::ModAlt, 'H'};
const Combination kCtrlAltJ{platform::ModControl | platform::ModAlt, 'J'};

// A keyboard that counts how often the hot keys look at it.
struct CountingKeyboard : platform::FakeKeyboard {
    // Every query counts, the modifierHeld calls inside a macro included, so tests zero polls
    // right before the press they measure.
    bool isKeyDown(std::uint8_t virtualKey) override {
        ++polls;
        return FakeKeyboard::isKeyDown(virtualKey);
    }
    int polls = 0;
};

// vk::Menu is the key the tests release as "Alt up", so this is true while any of Ctrl, Alt or
// Shift is down.
bool modifierHeld(platform::Keyboard& keyboard) {
    return keyboard.isKeyDown(platform::vk::Control) || keyboard.isKeyDown(platform::vk::Menu) ||
           keyboard.isKeyDown(platform::vk::Shift);
}

} // namespace

// Every member is rebuilt in init, so no test sees another's catalogue, flags, counters or
// registrations.
class HotKeyBankTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::CatalogueFixture> m_fixture;
    // Passed to the bank by reference; init resets it by assignment, so the object the bank holds
    // stays the same one.
    CountingKeyboard m_keyboard;
    // Shared with the bank: tests raise authoringOpen and dispatchBusy as guards and read
    // dispatchBusy back to see whether the bank cleared it.
    runtime::RuntimeFlags m_flags;
    // Counts calls of the fill callback, which the tests treat as the macro list being rebuilt.
    int m_fills = 0;
    QList<int> m_runs;
    // What a run of macro n does besides being recorded.
    std::function<void(int)> m_macro;
    // Declared after the objects it refers to, so on destruction it goes before them.
    std::unique_ptr<app::HotKeyBank> m_bank;

    // Tests use the result as whether a bound combination was hit: false for a combination no slot
    // holds.
    bool press(const Combination& combination) {
        return m_fixture->fake.hotKeys.press(combination.modifiers, combination.virtualKey);
    }

    // Slots are numbered 1 to SlotCount, so the list comes out in ascending order, e.g. {1, 3}.
    QList<int> registeredSlots() {
        QList<int> numbers;
        for (int n = 1; n <= app::HotKeyBank::SlotCount; ++n)
            if (m_bank->slot(n).isRegistered())
                numbers.append(n);
        return numbers;
    }

private slots:
    void init() {
        m_fixture = std::make_unique<testing::CatalogueFixture>();
        m_keyboard = {};
        m_flags = {};
        m_fills = 0;
        m_runs.clear();
        m_macro = [](int) {};
        m_bank = std::make_unique<app::HotKeyBank>(
            m_fixture->fake.hotKeys, m_keyboard, m_fixture->fake.dialogs, m_fixture->catalogue,
            m_flags, [this] { ++m_fills; },
            [this](int n) {
                m_runs.append(n);
                m_macro(n);
            });
    }
    // Destroying the bank here gives its slot ids and registrations back to the fake before the
    // next init replaces the fixture.
    void cleanup() { m_bank.reset(); }

    void bindsRecordsOneToAHundred_data() {
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<QList<int>>("registered");
        QTest::addColumn<bool>("listRebuilt");
        // Entries=0 wins over the Macro1 section that is present: nothing binds and the list is
        // not rebuilt.
        QTest::newRow("no entries leaves every slot unbound")
            << QByteArray("[Main]\nEntries=0\n[Macro1]\nHotKey=49224\n") << QList<int>{} << false;
        QTest::newRow("no catalogue at all") << QByteArray() << QList<int>{} << false;
        // HotKey=0 leaves record 2 without a registration while records 1 and 3 bind.
        QTest::newRow("records with and without shortcut")
            << QByteArray("[Main]\nEntries=3\n[Macro1]\nHotKey=49224\n[Macro2]\nHotKey=0\n"
                          "[Macro3]\nHotKey=120\n")
            << QList<int>{1, 3} << true;
        // Records 2 and 3 share a value; only the lower one registers, so two registrations in
        // total.
        QTest::newRow("the lower of two records with one shortcut holds it")
            << QByteArray("[Main]\nEntries=3\n[Macro1]\nHotKey=120\n[Macro2]\nHotKey=49224\n"
                          "[Macro3]\nHotKey=49224\n")
            << QList<int>{1, 2} << true;
        // Record 100 still gets a slot, while record 101 is beyond the last one.
        QTest::newRow("record 101 has no slot")
            << QByteArray("[Main]\nEntries=101\n[Macro100]\nHotKey=120\n[Macro101]\nHotKey=49224\n")
            << QList<int>{100} << true;
        QTest::newRow("a missing record leaves its slot empty")
            << QByteArray("[Main]\nEntries=3\n[Macro1]\nHotKey=120\n[Macro3]\nHotKey=49224\n")
            << QList<int>{1, 3} << true;
        // None of these four values leads to a registration, yet Entries=4 still rebuilds the
        // list.
        QTest::newRow("damaged values bind nothing")
            << QByteArray("[Main]\nEntries=4\n[Macro1]\nHotKey=-1\n[Macro2]\nHotKey=70000\n"
                          "[Macro3]\nHotKey=abc\n[Macro4]\nHotKey=16705\n")
            << QList<int>{} << true;
    }
    void bindsRecordsOneToAHundred() {
        QFETCH(QByteArray, catalogue);
        QFETCH(QList<int>, registered);
        m_fixture->writeCatalogue(catalogue);
        m_bank->bindHotKeySlots();
        QCOMPARE(registeredSlots(), registered);
        // Each registered slot must hold exactly one registration in the fake, without duplicates
        // or leftovers.
        QCOMPARE(m_fixture->fake.hotKeys.registrations().size(), registered.size());
        // The list is rebuilt exactly once when the catalogue has entries, and not at all when it
        // has none.
        QTEST(m_fills == 1, "listRebuilt");
    }

    void sharedShortcutStartsOnlyTheLowerRecord() {
        m_fixture->writeCatalogue(
            "[Main]\nEntries=2\n[Macro1]\nHotKey=49224\n[Macro2]\nHotKey=49224\n");
        m_bank->bindHotKeySlots();
        // Slot 2 keeps the shared value though it is not registered.
        QCOMPARE(int(m_bank->slot(2).hotKey()), 49224); // kept, as the list shows it
        QVERIFY(press(kCtrlAltH));
        QCOMPARE(m_runs, QList<int>{1});
    }

    void record101IsNeverStarted() {
        m_fixture->writeCatalogue("[Main]\nEntries=101\n[Macro101]\nHotKey=49224\n");
        m_bank->bindHotKeySlots();
        QVERIFY(!press(kCtrlAltH));
        QVERIFY(m_runs.isEmpty());
    }

    void rebindingFollowsTheCatalogue() {
        m_fixture->writeCatalogue(
            "[Main]\nEntries=2\n[Macro1]\nHotKey=49224\n[Macro2]\nHotKey=49226\n");
        m_bank->bindHotKeySlots();
        // The two records swap shortcuts: each must be free before the other takes it.
        m_fixture->writeCatalogue(
            "[Main]\nEntries=2\n[Macro1]\nHotKey=49226\n[Macro2]\nHotKey=49224\n");
        // After the swap H starts record 2 and J starts record 1, hence runs {2, 1}.
        m_bank->bindHotKeySlots();
        QCOMPARE(registeredSlots(), (QList<int>{1, 2}));
        QVERIFY(press(kCtrlAltH));
        QVERIFY(press(kCtrlAltJ));
        QCOMPARE(m_runs, (QList<int>{2, 1}));

        // A changed shortcut: the old combination is given up.
        m_fixture->writeCatalogue("[Main]\nEntries=1\n[Macro1]\nHotKey=120\n");
        m_bank->bindHotKeySlots();
        QVERIFY(!press(kCtrlAltH));
        QVERIFY(!press(kCtrlAltJ));
        // Modifiers 0 with virtual key 120 is what HotKey=120 binds.
        QVERIFY(press({0, 120}));
        QCOMPARE(m_runs, (QList<int>{2, 1, 1}));

        // An emptied catalogue releases everything and leaves the list alone.
        m_fixture->writeCatalogue("[Main]\nEntries=0\n");
        const int fills = m_fills;
        m_bank->bindHotKeySlots();
        QVERIFY(m_fixture->fake.hotKeys.registrations().isEmpty());
        // An empty catalogue must unregister everything without calling the fill callback.
        QCOMPARE(m_fills, fills);
    }

    void slotIdsAreDistinctAndGivenBack() {
        m_fixture->writeCatalogue("[Main]\nEntries=1\n[Macro1]\nHotKey=49224\n");
        m_bank->bindHotKeySlots();
        QSet<int> ids;
        // Ids are read from every slot, bound or not, and all of them must be live in the fake;
        // destroying the bank must leave neither ids nor registrations.
        for (int n = 1; n <= app::HotKeyBank::SlotCount; ++n)
            ids.insert(m_bank->slot(n).slotId());
        QCOMPARE(ids.size(), app::HotKeyBank::SlotCount);
        QCOMPARE(m_fixture->fake.hotKeys.liveIds(), ids);
        m_bank.reset();
        QVERIFY(m_fixture->fake.hotKeys.liveIds().isEmpty());
        QVERIFY(m_fixture->fake.hotKeys.registrations().isEmpty());
    }

    void guardsDropThePress_data() {
        QTest::addColumn<bool>("authoringOpen");
        QTest::addColumn<bool>("dispatchBusy");
        QTest::newRow("authoring window open") << true << false;
        QTest::newRow("another slot's macro starting") << false << true;
    }
    void guardsDropThePress() {
        QFETCH(bool, authoringOpen);
        QFETCH(bool, dispatchBusy);
        m_fixture->writeCatalogue("[Main]\nEntries=1\n[Macro1]\nHotKey=49224\n");
        m_bank->bindHotKeySlots();
        m_flags.authoringOpen = authoringOpen;
        m_flags.dispatchBusy = dispatchBusy;
        // The press is still taken (true), but nothing runs, and the bank leaves dispatchBusy as
        // the test set it.
        QVERIFY(press(kCtrlAltH));
        QVERIFY(m_runs.isEmpty());
        QCOMPARE(m_flags.dispatchBusy, dispatchBusy);
        // Dropped, not queued: once the guard is down the next press alone runs it.
        m_flags = {};
        QVERIFY(press(kCtrlAltH));
        QCOMPARE(m_runs, QList<int>{1});
        QVERIFY(!m_flags.dispatchBusy);
    }

    void pressDuringAMacroIsDropped() {
        m_fixture->writeCatalogue(
            "[Main]\nEntries=2\n[Macro1]\nHotKey=49224\n[Macro2]\nHotKey=49226\n");
        m_bank->bindHotKeySlots();
        bool busyInside = false;
        // Captures dispatchBusy while the macro runs; macro 1 presses J from inside, and that
        // press must not start macro 2.
        m_macro = [&](int n) {
            busyInside = m_flags.dispatchBusy;
            if (n == 1)
                press(kCtrlAltJ); // the user presses another shortcut meanwhile
        };
        QVERIFY(press(kCtrlAltH));
        QVERIFY(busyInside);
        QCOMPARE(m_runs, QList<int>{1});
        QVERIFY(!m_flags.dispatchBusy);
        // Once macro 1 has returned, the bank is free and J alone starts record 2.
        QVERIFY(press(kCtrlAltJ));
        QCOMPARE(m_runs, (QList<int>{1, 2}));
    }

    void failingMacroIsShownAndFreesTheBank() {
        m_fixture->writeCatalogue("[Main]\nEntries=1\n[Macro1]\nHotKey=49224\n");
        m_bank->bindHotKeySlots();
        // The RuntimeError's message must reach the dialogs as the only error; afterwards the busy
        // flag is cleared and slot 1 stays registered.
        m_macro = [](int) { throw RuntimeError(QStringLiteral("Cannot open file /x/one.key")); };
        QVERIFY(press(kCtrlAltH));
        QCOMPARE(m_fixture->fake.dialogs.errors, QStringList{"Cannot open file /x/one.key"});
        QVERIFY(!m_flags.dispatchBusy);
        QVERIFY(m_bank->slot(1).isRegistered());
        m_macro = [](int) {};
        QVERIFY(press(kCtrlAltH));
        QCOMPARE(m_runs, (QList<int>{1, 1}));
        // The second, successful run adds no dialog, so the error list stays at one.
        QCOMPARE(m_fixture->fake.dialogs.errors.size(), 1);
    }

    void pendingEventsAreHandledBeforeTheMacro() {
        m_fixture->writeCatalogue("[Main]\nEntries=1\n[Macro1]\nHotKey=49224\n");
        m_bank->bindHotKeySlots();
        bool posted = false;
        // The queued call can only run if the bank handles pending events between the press and
        // the macro.
        QMetaObject::invokeMethod(
            this, [&] { posted = true; }, Qt::QueuedConnection);
        bool postedFirst = false;
        m_macro = [&](int) { postedFirst = posted; };
        QVERIFY(press(kCtrlAltH));
        QVERIFY(postedFirst);
    }

    void waitsForTheModifiersAndTheKeyWithoutSpinning() {
        m_fixture->writeCatalogue(
            "[Main]\nEntries=2\n[Macro1]\nHotKey=49224\n[Macro2]\nHotKey=49226\n");
        m_bank->bindHotKeySlots();
        m_keyboard.setHeldByUser(platform::vk::Control, true);
        m_keyboard.setHeldByUser(platform::vk::Menu, true);
        m_keyboard.setHeldByUser('H', true);
        QList<QString> steps;
        // These timers fire during press, which shows that the bank keeps processing events while
        // it waits for the keys to be let go.
        QTimer::singleShot(30, this, [&] {
            steps.append(QStringLiteral("Ctrl up"));
            m_keyboard.setHeldByUser(platform::vk::Control, false);
            // A second shortcut while Alt is still held is dropped.
            press(kCtrlAltJ);
        });
        QTimer::singleShot(60, this, [&] {
            steps.append(QStringLiteral("Alt up"));
            m_keyboard.setHeldByUser(platform::vk::Menu, false);
        });
        // Users often let go of the letter last; until then the display gives every key
        // to the shortcut's grab, and what the macro typed would be lost.
        QTimer::singleShot(90, this, [&] {
            steps.append(QStringLiteral("H up"));
            m_keyboard.setHeldByUser('H', false);
        });
        // Starts true so that a macro which never ran also fails the check below.
        bool heldAtStart = true;
        m_macro = [&](int n) {
            heldAtStart = modifierHeld(m_keyboard) || m_keyboard.isKeyDown('H');
            steps.append(QStringLiteral("macro %1").arg(n));
        };
        m_keyboard.polls = 0;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(press(kCtrlAltH));
        const qint64 waited = clock.elapsed();
        QCOMPARE(steps, (QList<QString>{"Ctrl up", "Alt up", "H up", "macro 1"}));
        QVERIFY(!heldAtStart);
        // Four keys a look, one look per poll interval (and one to start): a busy loop
        // would look thousands of times in that while.
        const qint64 looks = 4 * (waited / keys::KeyReleasePollMs + 2) + 4;
        QVERIFY2(m_keyboard.polls <= looks,
                 qPrintable(QStringLiteral("%1 looks in %2 ms").arg(m_keyboard.polls).arg(waited)));
        // The bank must clear dispatchBusy after the waited-for macro has run.
        QVERIFY(!m_flags.dispatchBusy);
    }

    // A user who lets go of Ctrl and Alt before the letter still holds the shortcut, and
    // with it the keyboard: the macro waits for the letter too.
    void waitsForTheShortcutKeyItself() {
        m_fixture->writeCatalogue("[Main]\nEntries=1\n[Macro1]\nHotKey=49224\n");
        m_bank->bindHotKeySlots();
        // Only H is held, with no modifier, so any wait must come from the shortcut's own key.
        m_keyboard.setHeldByUser('H', true);
        QList<QString> steps;
        QTimer::singleShot(40, this, [&] {
            steps.append(QStringLiteral("H up"));
            m_keyboard.setHeldByUser('H', false);
        });
        m_macro = [&](int n) { steps.append(QStringLiteral("macro %1").arg(n)); };
        QVERIFY(press(kCtrlAltH));
        QCOMPARE(steps, (QList<QString>{"H up", "macro 1"}));
    }
};

QTEST_GUILESS_MAIN(HotKeyBankTest)
#include "tst_hot_key_bank.moc"

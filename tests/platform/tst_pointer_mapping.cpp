/*
 * Checks three mappings from recorded pointer input to virtual-pointer requests. The first clamps
 * a recorded position into a place on a layout of given size. The second turns a button number
 * into a button press or a wheel step. The third routes a global point to the monitor stream
 * nearest it. Each check is table-driven: a _data slot fills rows, and the test slot runs once per
 * row through QFETCH, so rows are independent and no state is shared.
 */
#include "platform/wayland/GnomePointerSession.h"
#include "platform/wayland/PointerMapping.h"

#include <QTest>

using namespace quillet::platform::wayland;
using Kind = PointerAction::Kind;

// These registrations let QTest columns and QFETCH hold the structs in QVariants; without them
// addColumn does not compile.
Q_DECLARE_METATYPE(AbsolutePlace)
Q_DECLARE_METATYPE(PointerAction)
Q_DECLARE_METATYPE(StreamPlace)

// How recorded pointer input becomes the requests of a virtual pointer.
class PointerMappingTest : public QObject {
    Q_OBJECT

private slots:
    void placesAreSharesOfTheRecordedScreen_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The expected place holds the clamped position together with the layout extent, and the
        // test compares it field by field.
        QTest::addColumn<AbsolutePlace>("expected");
        QTest::newRow("origin") << 0 << 0 << 1280 << 1024 << AbsolutePlace{0, 0, 1280, 1024};
        // On a layout of the recorded size the share is the recorded pixel.
        QTest::newRow("inside") << 640 << 300 << 1280 << 1024
                                << AbsolutePlace{640, 300, 1280, 1024};
        // x = width-1 and y = height-1 are the largest in-range values, so they pass through
        // unchanged.
        QTest::newRow("last pixel")
            << 1279 << 1023 << 1280 << 1024 << AbsolutePlace{1279, 1023, 1280, 1024};
        // The extent itself would be one pixel beyond the layout.
        QTest::newRow("right of the screen")
            << 1280 << 2000 << 1280 << 1024 << AbsolutePlace{1279, 1023, 1280, 1024};
        // Each axis clamps independently: -5 becomes 0 and -1 becomes 0.
        QTest::newRow("left of the screen")
            << -5 << -1 << 800 << 600 << AbsolutePlace{0, 0, 800, 600};
        // A zero-sized layout still gets an extent of 1 on each axis, and with extent 1 the only
        // pixel left is 0, so (10, 10) becomes (0, 0).
        QTest::newRow("no screen size") << 10 << 10 << 0 << 0 << AbsolutePlace{0, 0, 1, 1};
    }

    void placesAreSharesOfTheRecordedScreen() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(AbsolutePlace, expected);
        // Worked case from the rows: (1280, 2000) on 1280x1024 clamps x into [0, 1279] and y into
        // [0, 1023], giving (1279, 1023).
        const AbsolutePlace place = absolutePlace(x, y, width, height);
        QCOMPARE(place.x, expected.x);
        QCOMPARE(place.y, expected.y);
        QCOMPARE(place.xExtent, expected.xExtent);
        QCOMPARE(place.yExtent, expected.yExtent);
    }

    void buttonsBecomeButtonsOrWheelSteps_data() {
        QTest::addColumn<int>("xButton");
        QTest::addColumn<PointerAction>("expected");
        // The mapping is not linear in the button number: middle (2) expects 0x112 while right (3)
        // expects 0x111.
        QTest::newRow("left") << 1 << PointerAction{Kind::Button, 0x110};
        QTest::newRow("middle") << 2 << PointerAction{Kind::Button, 0x112};
        QTest::newRow("right") << 3 << PointerAction{Kind::Button, 0x111};
        // Numbers 4-7 become one wheel step each, with button left at 0. Axis 0 is used for 4 and
        // 5, axis 1 for 6 and 7. Steps are -1 for up and left, +1 for down and right.
        QTest::newRow("wheel up") << 4 << PointerAction{Kind::Scroll, 0, 0, -1};
        QTest::newRow("wheel down") << 5 << PointerAction{Kind::Scroll, 0, 0, 1};
        QTest::newRow("wheel left") << 6 << PointerAction{Kind::Scroll, 0, 1, -1};
        QTest::newRow("wheel right") << 7 << PointerAction{Kind::Scroll, 0, 1, 1};
        QTest::newRow("back") << 8 << PointerAction{Kind::Button, 0x113};
        QTest::newRow("forward") << 9 << PointerAction{Kind::Button, 0x114};
        // Numbers 0 and 10 expect a default-constructed action, and its kind is compared too.
        QTest::newRow("none") << 0 << PointerAction{};
        QTest::newRow("beyond the mouse") << 10 << PointerAction{};
    }

    void buttonsBecomeButtonsOrWheelSteps() {
        QFETCH(int, xButton);
        QFETCH(PointerAction, expected);
        const PointerAction action = pointerActionOf(xButton);
        // kind is cast to int so QCOMPARE can compare and print both sides.
        QCOMPARE(int(action.kind), int(expected.kind));
        QCOMPARE(action.button, expected.button);
        QCOMPARE(action.axis, expected.axis);
        QCOMPARE(action.steps, expected.steps);
    }

    // mutter takes an absolute motion as a place on one monitor's stream.
    void placesGoToTheStreamOfTheirMonitor_data() {
        QTest::addColumn<QPointF>("global");
        QTest::addColumn<StreamPlace>("expected");
        QTest::newRow("first monitor") << QPointF(10, 20) << StreamPlace{0, {10, 20}};
        // (1300.5, 700) lies inside the second monitor, which spans x 1280..2079 and y 600..1799.
        // It maps to (1300.5-1280, 700-600) = (20.5, 100), with the fraction kept.
        QTest::newRow("second monitor, right of the first")
            << QPointF(1300.5, 700) << StreamPlace{1, {20.5, 100}};
        // Below the first monitor, which is shorter: the second monitor is nearer.
        QTest::newRow("gap of the layout") << QPointF(1270, 900) << StreamPlace{1, {0, 300}};
        // (5000, -40) is about 2990 pixels from the second monitor and about 3720 from the first,
        // so it goes to the second. There it clamps to the last column 799 and to row 0.
        QTest::newRow("beyond the layout") << QPointF(5000, -40) << StreamPlace{1, {799, 0}};
    }
    void placesGoToTheStreamOfTheirMonitor() {
        QFETCH(QPointF, global);
        QFETCH(StreamPlace, expected);
        // An L: 1280x800 at the origin, 800x1200 to its right, a little lower.
        const std::vector<QRect> monitors{{0, 0, 1280, 800}, {1280, 600, 800, 1200}};
        // The stream index in StreamPlace is the monitor's position in this vector, and the whole
        // StreamPlace is compared with ==.
        QCOMPARE(streamPlaceOf(monitors, global), expected);
    }
};

// QTEST_GUILESS_MAIN runs under a QCoreApplication, and the moc include supplies the meta-object
// for this Q_OBJECT class, which is declared in a .cpp.
QTEST_GUILESS_MAIN(PointerMappingTest)
#include "tst_pointer_mapping.moc"

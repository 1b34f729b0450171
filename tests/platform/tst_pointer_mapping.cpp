#include "platform/wayland/PointerMapping.h"

#include <QTest>

using namespace quillet::platform::wayland;
using Kind = PointerAction::Kind;

Q_DECLARE_METATYPE(AbsolutePlace)
Q_DECLARE_METATYPE(PointerAction)

// How recorded pointer input becomes the requests of a virtual pointer.
class PointerMappingTest : public QObject {
    Q_OBJECT

private slots:
    void placesAreSharesOfTheRecordedScreen_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<AbsolutePlace>("expected");
        QTest::newRow("origin") << 0 << 0 << 1280 << 1024 << AbsolutePlace{0, 0, 1280, 1024};
        // On a layout of the recorded size the share is the recorded pixel.
        QTest::newRow("inside") << 640 << 300 << 1280 << 1024
                                << AbsolutePlace{640, 300, 1280, 1024};
        QTest::newRow("last pixel")
            << 1279 << 1023 << 1280 << 1024 << AbsolutePlace{1279, 1023, 1280, 1024};
        // The extent itself would be one pixel beyond the layout.
        QTest::newRow("right of the screen")
            << 1280 << 2000 << 1280 << 1024 << AbsolutePlace{1279, 1023, 1280, 1024};
        QTest::newRow("left of the screen")
            << -5 << -1 << 800 << 600 << AbsolutePlace{0, 0, 800, 600};
        QTest::newRow("no screen size") << 10 << 10 << 0 << 0 << AbsolutePlace{0, 0, 1, 1};
    }

    void placesAreSharesOfTheRecordedScreen() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(AbsolutePlace, expected);
        const AbsolutePlace place = absolutePlace(x, y, width, height);
        QCOMPARE(place.x, expected.x);
        QCOMPARE(place.y, expected.y);
        QCOMPARE(place.xExtent, expected.xExtent);
        QCOMPARE(place.yExtent, expected.yExtent);
    }

    void buttonsBecomeButtonsOrWheelSteps_data() {
        QTest::addColumn<int>("xButton");
        QTest::addColumn<PointerAction>("expected");
        QTest::newRow("left") << 1 << PointerAction{Kind::Button, 0x110};
        QTest::newRow("middle") << 2 << PointerAction{Kind::Button, 0x112};
        QTest::newRow("right") << 3 << PointerAction{Kind::Button, 0x111};
        QTest::newRow("wheel up") << 4 << PointerAction{Kind::Scroll, 0, 0, -1};
        QTest::newRow("wheel down") << 5 << PointerAction{Kind::Scroll, 0, 0, 1};
        QTest::newRow("wheel left") << 6 << PointerAction{Kind::Scroll, 0, 1, -1};
        QTest::newRow("wheel right") << 7 << PointerAction{Kind::Scroll, 0, 1, 1};
        QTest::newRow("back") << 8 << PointerAction{Kind::Button, 0x113};
        QTest::newRow("forward") << 9 << PointerAction{Kind::Button, 0x114};
        QTest::newRow("none") << 0 << PointerAction{};
        QTest::newRow("beyond the mouse") << 10 << PointerAction{};
    }

    void buttonsBecomeButtonsOrWheelSteps() {
        QFETCH(int, xButton);
        QFETCH(PointerAction, expected);
        const PointerAction action = pointerActionOf(xButton);
        QCOMPARE(int(action.kind), int(expected.kind));
        QCOMPARE(action.button, expected.button);
        QCOMPARE(action.axis, expected.axis);
        QCOMPARE(action.steps, expected.steps);
    }
};

QTEST_GUILESS_MAIN(PointerMappingTest)
#include "tst_pointer_mapping.moc"

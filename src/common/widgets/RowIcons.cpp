#include "common/widgets/RowIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillet::common {

namespace {

void drawWindow(QPainter& p) {
    p.setPen(QColor(0x20, 0x30, 0x60));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 11);
    p.fillRect(2, 3, 12, 3, QColor(0x2a, 0x5d, 0xc8)); // title bar
    p.fillRect(3, 8, 8, 1, QColor(0x90, 0x90, 0x90));  // two lines of content
    p.fillRect(3, 10, 6, 1, QColor(0x90, 0x90, 0x90));
}

void drawKeyCap(QPainter& p) {
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(QColor(0xb8, 0xb8, 0xb8));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xf0, 0xf0));
    p.drawRoundedRect(QRectF(3.5, 2.5, 9, 8), 1.5, 1.5); // the top the finger presses
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.2));
    // A letter A on the cap.
    p.drawLine(QPointF(5.5, 9.5), QPointF(8, 3.5));
    p.drawLine(QPointF(8, 3.5), QPointF(10.5, 9.5));
    p.drawLine(QPointF(6.5, 7.2), QPointF(9.5, 7.2));
}

void drawMouse(QPainter& p) {
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setBrush(Qt::NoBrush);
    QPainterPath cord;
    cord.moveTo(8, 4);
    cord.cubicTo(8, 1, 12, 2, 13, 0);
    p.drawPath(cord);
    p.setBrush(QColor(0xe8, 0xe8, 0xe8));
    p.drawRoundedRect(QRectF(3.5, 4.5, 9, 11), 4, 4);
    p.drawLine(QPointF(3.5, 9), QPointF(12.5, 9)); // the buttons
    p.drawLine(QPointF(8, 4.5), QPointF(8, 9));
    p.fillRect(QRectF(4.5, 5.5, 3, 3), QColor(0x2a, 0x5d, 0xc8)); // the left button
}

} // namespace

QIcon rowIcon(int index) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 1:
        drawKeyCap(painter);
        break;
    case 2:
        drawMouse(painter);
        break;
    default:
        drawWindow(painter);
        break;
    }
    painter.end();
    return QIcon(pixmap);
}

} // namespace quillet::common

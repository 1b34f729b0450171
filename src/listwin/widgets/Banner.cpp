/*
 * Paints the banner over a black fill. It draws a gold quill mark of two strokes, then the
 * program's name in bold with a vertical gradient from pale to deep gold. QFrame then draws its
 * sunken panel border on top of the picture.
 */
#include "listwin/widgets/Banner.h"

#include <QLinearGradient>
#include <QPainter>

namespace quillet::listwin {

Banner::Banner(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(false);
}

void Banner::paintEvent(QPaintEvent* event) {
    {
        // The painter lives in its own block, so it has ended before QFrame::paintEvent paints on
        // the same widget.
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.setRenderHint(QPainter::Antialiasing);
        // The drawing keeps 10 pixels clear of the left and right edges of the contents.
        const QRect area = contentsRect().adjusted(10, 0, -10, 0);
        // A quill stroke in front of the name.
        QPen stroke(QColor(0xe0, 0xb0, 0x40), 2);
        p.setPen(stroke);
        const int mid = area.center().y();
        // The slanted stroke climbs 14 pixels across and 18 up about the vertical middle, and the
        // short stroke crosses it 5 pixels below the middle.
        p.drawLine(area.left(), mid + 9, area.left() + 14, mid - 9);
        p.drawLine(area.left() + 4, mid + 5, area.left() + 12, mid + 5);
        QFont font = p.font();
        font.setBold(true);
        // The text is 14 pixels shorter than the drawing area and never smaller than 10 pixels.
        // For an area 30 pixels high that gives 16.
        font.setPixelSize(std::max(10, area.height() - 14));
        p.setFont(font);
        QLinearGradient shade(area.topLeft(), area.bottomLeft());
        shade.setColorAt(0, QColor(0xff, 0xf0, 0xc0));
        shade.setColorAt(1, QColor(0xd0, 0x90, 0x20));
        p.setPen(QPen(QBrush(shade), 1));
        // The text starts 22 pixels right of the area's left edge, past the quill, which spans 14.
        p.drawText(area.adjusted(22, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Velmora Quillet"));
    }
    QFrame::paintEvent(event); // the lowered border over the picture
}

} // namespace quillet::listwin

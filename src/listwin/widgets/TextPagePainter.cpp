/*
 * Lays lines of text onto consecutive pages of a paged device, one fixed-pitch line per step,
 * placing each tab-separated piece at its own computed stop.
 */
#include "listwin/widgets/TextPagePainter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

namespace quillet::listwin {

TextPagePainter::TextPagePainter(qreal pointSize, int tabColumns)
    : m_pointSize(pointSize), m_tabColumns(tabColumns) {}

bool TextPagePainter::paint(QPagedPaintDevice& device, const QStringList& lines) const {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(m_pointSize);
    painter.setFont(font);
    const QFontMetricsF metrics(painter.font(), &device);
    const qreal tabWidth = metrics.horizontalAdvance(QString(m_tabColumns, u' '));
    const qreal lineHeight = metrics.lineSpacing();
    // The page holds as many whole lines as fit in its height, and never fewer than one. A height
    // of 3000 device pixels at a line spacing of 70 gives 42.
    const int linesPerPage = std::max(1, static_cast<int>(device.height() / lineHeight));

    int lineOnPage = 0;
    for (const QString& line : lines) {
        // A new page is opened only when another line is waiting, so the last page never stays
        // empty.
        if (lineOnPage == linesPerPage) {
            device.newPage();
            lineOnPage = 0;
        }
        // Each line's baseline is its top edge plus the font's ascent.
        const qreal baseline = lineOnPage * lineHeight + metrics.ascent();
        qreal x = 0;
        const QStringList pieces = line.split(u'\t');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) // the next stop strictly right of x; a hair's tolerance for rounding
                x = (std::floor(x / tabWidth + 0.001) + 1) * tabWidth;
            painter.drawText(QPointF(x, baseline), pieces[i]);
            x += metrics.horizontalAdvance(pieces[i]);
        }
        ++lineOnPage;
    }
    // The result of end() is returned, so a failure while finishing the job is reported too.
    return painter.end();
}

} // namespace quillet::listwin

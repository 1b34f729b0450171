#pragma once

#include <QStringList>

class QPagedPaintDevice;

namespace quillet::listwin {

// Paints lines of plain text onto pages, top to bottom, as many pages as they need, in a
// fixed-pitch font with tab stops every tabColumns characters. Each line is split at its
// tabs and every piece drawn at its own stop: printers at high resolution do not expand
// tabs inside a drawn text.
class TextPagePainter {
public:
    // Nine columns put the macro names of the printed list in the header's column: a
    // shortcut text of at most 8 characters and three tabs, one of 9 to 17 characters and
    // two tabs, and the header's 12 characters and two tabs all end at column 27. The
    // rare longer texts (three modifiers and a long key name) take the next stop.
    static constexpr int kTabColumns = 9;

    explicit TextPagePainter(qreal pointSize = 10, int tabColumns = kTabColumns);

    // False when the device cannot be painted on; nothing is painted then.
    bool paint(QPagedPaintDevice& device, const QStringList& lines) const;

private:
    qreal m_pointSize;
    int m_tabColumns;
};

} // namespace quillet::listwin

#pragma once

#include <QRect>

#include <optional>

namespace quillet::catalogue {
class ProfileFile;
}

namespace quillet::app {

// The list window's bounds kept in the catalogue's Position section: Width, Height, Top and
// Left. The position is where the window's frame starts, the size that of its contents.

// The saved bounds, with the defaults of each missing key, or nothing when the window is to
// be centred (no Width saved). Missing Top and Left fall back on values taken from
// screenHeight: its half, and its half minus 210.
std::optional<QRect> savedListPosition(catalogue::ProfileFile& file, int screenHeight);

// Writes Width, Height, Top and Left in one replacement of the file; raises as the file's
// writes do.
void saveListPosition(catalogue::ProfileFile& file, const QRect& bounds);
// The same for Width and Height only.
void saveListSize(catalogue::ProfileFile& file, const QSize& size);

} // namespace quillet::app

#include "app/WindowPosition.h"

#include "catalogue/CatalogueKeys.h"
#include "catalogue/ProfileFile.h"

namespace quillet::app {

namespace {
// The Width read when none was saved: the window is centred.
constexpr int kNoWidth = 10000;
constexpr int kDefaultHeight = 343;

void writeSize(catalogue::ProfileFile& file, const QSize& size) {
    file.writeInt(catalogue::sections::Position, catalogue::keys::Width, size.width());
    file.writeInt(catalogue::sections::Position, catalogue::keys::Height, size.height());
}
} // namespace

std::optional<QRect> savedListPosition(catalogue::ProfileFile& file, int screenHeight) {
    catalogue::ProfileFile::Operation operation(file);
    const int width = file.readInt(catalogue::sections::Position, catalogue::keys::Width, kNoWidth);
    if (width == kNoWidth)
        return std::nullopt;
    const int height =
        file.readInt(catalogue::sections::Position, catalogue::keys::Height, kDefaultHeight);
    const int top =
        file.readInt(catalogue::sections::Position, catalogue::keys::Top, screenHeight / 2);
    const int left =
        file.readInt(catalogue::sections::Position, catalogue::keys::Left, screenHeight / 2 - 210);
    return QRect(left, top, width, height);
}

void saveListPosition(catalogue::ProfileFile& file, const QRect& bounds) {
    catalogue::ProfileFile::Batch batch(file);
    writeSize(file, bounds.size());
    file.writeInt(catalogue::sections::Position, catalogue::keys::Top, bounds.top());
    file.writeInt(catalogue::sections::Position, catalogue::keys::Left, bounds.left());
    batch.commit();
}

void saveListSize(catalogue::ProfileFile& file, const QSize& size) {
    catalogue::ProfileFile::Batch batch(file);
    writeSize(file, size);
    batch.commit();
}

} // namespace quillet::app

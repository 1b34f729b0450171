#include "app/WindowPosition.h"

#include "catalogue/ProfileFile.h"

namespace quillet::app {

namespace {
const QString kSection = QStringLiteral("Position");
// The Width read when none was saved: the window is centred.
constexpr int kNoWidth = 10000;
constexpr int kDefaultHeight = 343;
} // namespace

std::optional<QRect> savedListPosition(catalogue::ProfileFile& file, int screenHeight) {
    catalogue::ProfileFile::Operation operation(file);
    const int width = file.readInt(kSection, QStringLiteral("Width"), kNoWidth);
    if (width == kNoWidth)
        return std::nullopt;
    const int height = file.readInt(kSection, QStringLiteral("Height"), kDefaultHeight);
    const int top = file.readInt(kSection, QStringLiteral("Top"), screenHeight / 2);
    const int left = file.readInt(kSection, QStringLiteral("Left"), screenHeight / 2 - 210);
    return QRect(left, top, width, height);
}

void saveListPosition(catalogue::ProfileFile& file, const QRect& bounds) {
    catalogue::ProfileFile::Batch batch(file);
    file.writeInt(kSection, QStringLiteral("Width"), bounds.width());
    file.writeInt(kSection, QStringLiteral("Height"), bounds.height());
    file.writeInt(kSection, QStringLiteral("Top"), bounds.top());
    file.writeInt(kSection, QStringLiteral("Left"), bounds.left());
    batch.commit();
}

} // namespace quillet::app

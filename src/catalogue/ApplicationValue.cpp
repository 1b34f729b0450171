/*
 * Joins the file, parameters and folder of a start-application value around "~~", and splits such
 * a value back into those three fields.
 */
#include "catalogue/ApplicationValue.h"

namespace quillet::catalogue {

namespace {
const QString kSeparator = QStringLiteral("~~");
} // namespace

QString joinApplicationValue(const QString& file, const QString& parameters,
                             const QString& folder) {
    return file + kSeparator + parameters + kSeparator + folder;
}

ApplicationCommand splitApplicationValue(const QString& value) {
    const qsizetype first = value.indexOf(kSeparator);
    if (first < 0)
        return {value, {}, {}, false};
    ApplicationCommand command;
    command.separated = true;
    command.file = value.left(first);
    const QString rest = value.mid(first + kSeparator.size());
    const qsizetype second = rest.indexOf(kSeparator);
    // Only two separators split: "a~~b" gives parameters "b" and no folder, while "a~~b~~c~~d"
    // gives the folder "c~~d".
    command.parameters = second < 0 ? rest : rest.left(second);
    command.folder = second < 0 ? QString() : rest.mid(second + kSeparator.size());
    return command;
}

} // namespace quillet::catalogue

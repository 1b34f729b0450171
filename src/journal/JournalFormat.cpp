#include "journal/JournalFormat.h"

#include "platform/FileAccess.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <limits>

namespace quillet::journal {

namespace {

constexpr QByteArrayView Magic = "QUILLET JOURNAL";

struct KindName {
    InputKind kind;
    QByteArrayView name;
};
constexpr std::array<KindName, 5> KindNames{{
    {InputKind::KeyDown, "key-down"},
    {InputKind::KeyUp, "key-up"},
    {InputKind::ButtonDown, "button-down"},
    {InputKind::ButtonUp, "button-up"},
    {InputKind::Motion, "motion"},
}};

QByteArrayView nameOf(InputKind kind) {
    for (const KindName& entry : KindNames) {
        if (entry.kind == kind)
            return entry.name;
    }
    return {};
}

// Hands out the lines of the input one by one; a trailing carriage return is dropped so
// that a file passed through a Windows editor still reads.
class LineReader {
public:
    explicit LineReader(QByteArrayView bytes) : m_rest(bytes) {}

    std::optional<QByteArrayView> next() {
        if (m_rest.isEmpty())
            return std::nullopt;
        ++m_number;
        const qsizetype end = m_rest.indexOf('\n');
        QByteArrayView line = end < 0 ? m_rest : m_rest.first(end);
        m_rest = end < 0 ? QByteArrayView() : m_rest.sliced(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        return line;
    }
    int number() const { return m_number; }
    bool atEnd() const { return m_rest.isEmpty(); }

private:
    QByteArrayView m_rest;
    int m_number = 0;
};

// Splits at single spaces; an empty field (two spaces, a leading or trailing one) makes
// the line invalid, so every field is checked.
std::vector<QByteArrayView> fieldsOf(QByteArrayView line) {
    std::vector<QByteArrayView> fields;
    while (true) {
        const qsizetype space = line.indexOf(' ');
        fields.push_back(space < 0 ? line : line.first(space));
        if (space < 0)
            return fields;
        line = line.sliced(space + 1);
    }
}

// A decimal number of plain digits between low and high.
std::optional<std::int64_t> numberIn(QByteArrayView text, std::int64_t low, std::int64_t high) {
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

QString lineError(int number, const char* what) {
    return QStringLiteral("line %1 %2").arg(number).arg(QLatin1StringView(what));
}

std::optional<JournalEvent> eventFrom(QByteArrayView line) {
    const std::vector<QByteArrayView> fields = fieldsOf(line);
    if (fields.size() < 2)
        return std::nullopt;
    const auto delay = numberIn(fields[0], 0, std::numeric_limits<std::uint32_t>::max());
    const auto kind = std::find_if(KindNames.begin(), KindNames.end(),
                                   [&](const KindName& entry) { return entry.name == fields[1]; });
    if (!delay || kind == KindNames.end())
        return std::nullopt;
    JournalEvent event;
    event.kind = kind->kind;
    event.delayMs = static_cast<std::uint32_t>(*delay);
    if (event.kind == InputKind::Motion) {
        if (fields.size() != 4)
            return std::nullopt;
        const auto x = numberIn(fields[2], 0, MaxCoordinate);
        const auto y = numberIn(fields[3], 0, MaxCoordinate);
        if (!x || !y)
            return std::nullopt;
        event.x = static_cast<int>(*x);
        event.y = static_cast<int>(*y);
        return event;
    }
    if (fields.size() != 3)
        return std::nullopt;
    const bool isKey = event.kind == InputKind::KeyDown || event.kind == InputKind::KeyUp;
    const auto code = isKey ? numberIn(fields[2], MinKeyCode, MaxKeyCode)
                            : numberIn(fields[2], MinButton, MaxButton);
    if (!code)
        return std::nullopt;
    event.code = static_cast<int>(*code);
    return event;
}

// The value of a header line "<name> <value...>", or nothing when the line is another.
std::optional<std::vector<QByteArrayView>> headerValues(std::optional<QByteArrayView> line,
                                                        QByteArrayView name, size_t count) {
    if (!line)
        return std::nullopt;
    std::vector<QByteArrayView> fields = fieldsOf(*line);
    if (fields.size() != count + 1 || fields[0] != name)
        return std::nullopt;
    fields.erase(fields.begin());
    return fields;
}

JournalRead failure(QString error) {
    return {std::nullopt, std::move(error)};
}

const QString Truncated = QStringLiteral("it is truncated");

} // namespace

QByteArray writeJournal(const Journal& journal) {
    QByteArray out;
    out.reserve(64 + static_cast<qsizetype>(journal.events.size()) * 20);
    out += Magic.toByteArray() + '\n';
    out += "version " + QByteArray::number(JournalVersion) + '\n';
    out += "screen " + QByteArray::number(journal.screenWidth) + ' ' +
           QByteArray::number(journal.screenHeight) + '\n';
    out += journal.keyboardOnly ? "input keyboard\n" : "input keyboard+mouse\n";
    out += "events " + QByteArray::number(static_cast<qulonglong>(journal.events.size())) + '\n';
    for (const JournalEvent& event : journal.events) {
        out += QByteArray::number(event.delayMs) + ' ' + nameOf(event.kind).toByteArray() + ' ';
        if (event.kind == InputKind::Motion)
            out += QByteArray::number(event.x) + ' ' + QByteArray::number(event.y);
        else
            out += QByteArray::number(event.code);
        out += '\n';
    }
    out += "end\n";
    return out;
}

JournalRead parseJournal(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return failure(QStringLiteral("the file is empty"));
    if (bytes.size() > MaxJournalFileSize)
        return failure(QStringLiteral("the file is larger than %1 MiB")
                           .arg(MaxJournalFileSize / (1024 * 1024)));
    LineReader lines(bytes);
    if (lines.next() != Magic)
        return failure(QStringLiteral("it is not a Quillet journal"));

    const auto version = headerValues(lines.next(), "version", 1);
    if (!version)
        return failure(lines.atEnd() ? Truncated : lineError(2, "is not a valid version line"));
    const auto number = numberIn((*version)[0], 1, std::numeric_limits<std::int32_t>::max());
    if (!number)
        return failure(lineError(2, "is not a valid version line"));
    if (*number != JournalVersion)
        return failure(QStringLiteral("it has journal version %1, which this version of Quillet "
                                      "cannot read")
                           .arg(*number));

    Journal journal;
    const auto screen = headerValues(lines.next(), "screen", 2);
    const auto width = screen ? numberIn((*screen)[0], 1, MaxCoordinate + 1) : std::nullopt;
    const auto height = screen ? numberIn((*screen)[1], 1, MaxCoordinate + 1) : std::nullopt;
    if (!width || !height)
        return failure(lines.atEnd() ? Truncated : lineError(3, "is not a valid screen size"));
    journal.screenWidth = static_cast<int>(*width);
    journal.screenHeight = static_cast<int>(*height);

    const auto input = headerValues(lines.next(), "input", 1);
    if (!input || ((*input)[0] != "keyboard" && (*input)[0] != "keyboard+mouse"))
        return failure(lines.atEnd() ? Truncated : lineError(4, "is not a valid input line"));
    journal.keyboardOnly = (*input)[0] == "keyboard";

    const auto events = headerValues(lines.next(), "events", 1);
    const auto count =
        events ? numberIn((*events)[0], 0, std::numeric_limits<std::int32_t>::max()) : std::nullopt;
    if (!count)
        return failure(lines.atEnd() ? Truncated : lineError(5, "is not a valid event count"));

    // Every event line takes at least eight bytes, which bounds what a corrupt count may
    // make us reserve.
    journal.events.reserve(static_cast<size_t>(std::min<std::int64_t>(*count, bytes.size() / 8)));
    for (std::int64_t i = 0; i < *count; ++i) {
        const auto line = lines.next();
        if (!line) {
            return failure(QStringLiteral("it is truncated (%1 of %2 events)").arg(i).arg(*count));
        }
        const auto event = eventFrom(*line);
        if (!event)
            return failure(lineError(lines.number(), "is not a valid event"));
        if (journal.keyboardOnly && event->kind != InputKind::KeyDown &&
            event->kind != InputKind::KeyUp) {
            return failure(
                lineError(lines.number(), "holds a pointer event in a keyboard-only journal"));
        }
        journal.events.push_back(*event);
    }
    const auto end = lines.next();
    if (!end)
        return failure(Truncated);
    if (*end != "end")
        return failure(lineError(lines.number(), "should be the end line"));
    if (!lines.atEnd())
        return failure(QStringLiteral("it has data after its end line"));
    return {std::move(journal), {}};
}

JournalRead readJournalFile(const QString& path) {
    const QString name = QDir::toNativeSeparators(path);
    const auto fail = [&](const QString& reason) {
        return failure(
            QStringLiteral("The journal file \"%1\" cannot be played: %2.").arg(name, reason));
    };
    if (path.isEmpty())
        return failure(QStringLiteral("No journal file was given to play."));
    const platform::FileRead file = platform::readRegularFile(path, MaxJournalFileSize);
    if (file.missing)
        return fail(QStringLiteral("the file does not exist"));
    if (!file.bytes)
        return fail(QStringLiteral("the file cannot be read (%1)").arg(file.reason));
    const QByteArray& bytes = *file.bytes;
    JournalRead read = parseJournal(bytes);
    if (!read.journal)
        return fail(read.error);
    return read;
}

bool writeJournalFile(const QString& path, const Journal& journal, QString* error) {
    const auto failure = platform::replaceFile(path, writeJournal(journal));
    if (failure && error) {
        *error = QStringLiteral("The journal file \"%1\" cannot be written: %2.")
                     .arg(QDir::toNativeSeparators(path), failure->reason);
    }
    return !failure;
}

} // namespace quillet::journal

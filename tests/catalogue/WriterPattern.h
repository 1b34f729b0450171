#pragma once

// The values that catalogue_writer writes and test_catalogue_kill checks: each names its
// key, its record and the round that wrote it, and ends in a run of "x" whose length
// follows from the round, so that a value cut short or mixed from two writes shows.

#include <QRegularExpression>
#include <QString>

#include <array>
#include <optional>

namespace quillet::testing {

struct WriterPattern {
    static constexpr int kRecords = 150;
    static constexpr std::array<const char*, 7> kKeys{"Name",    "Type",  "HotKey",     "FileName",
                                                      "Trigger", "Speed", "FoundHandle"};

    static QString value(const char* key, int record, int round) {
        return QStringLiteral("%1-%2-r%3-%4")
            .arg(QString::fromLatin1(key))
            .arg(record)
            .arg(round)
            .arg(QString(round % 97, u'x'));
    }

    // The round of a value written for key and record, or nullopt when it is not one.
    static std::optional<int> roundOf(const QString& text, const char* key, int record) {
        static const QRegularExpression pattern(
            QStringLiteral("^([A-Za-z]+)-(\\d+)-r(\\d+)-(x*)$"));
        const auto match = pattern.match(text);
        if (!match.hasMatch() || match.captured(1) != QString::fromLatin1(key) ||
            match.captured(2).toInt() != record)
            return std::nullopt;
        const int round = match.captured(3).toInt();
        if (match.capturedLength(4) != round % 97)
            return std::nullopt;
        return round;
    }
};

} // namespace quillet::testing

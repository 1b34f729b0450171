// Prints how long the catalogue takes at scale: reading every record of a 10,000-record
// catalogue as the macro list does, writing one key, and a batch of 10,000 writes.
#include "catalogue/MacroCatalogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

using quillet::catalogue::MacroCatalogue;
using quillet::catalogue::ProfileFile;

namespace {

constexpr int kRecords = 10000;
constexpr int kRepeats = 5;

// One stdout stream, made on first use and shared by every report.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// The best and the median of a few runs, in milliseconds.
void report(const char* what, const auto& work, int repeats = kRepeats) {
    // Each run times one call of work. After sorting, best is times.front() and the median is
    // times[size / 2], which is index 2 for 5 runs and index 10 for 20.
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    out() << qSetFieldWidth(58) << Qt::left << what << qSetFieldWidth(0) << " best "
          << QString::number(times.front(), 'f', 2) << " ms, median "
          << QString::number(times[times.size() / 2], 'f', 2) << " ms" << Qt::endl;
}

void build(MacroCatalogue& catalogue) {
    ProfileFile& file = catalogue.file();
    // One Batch spans the Entries count and all 70,000 record writes, and it is committed once at
    // the end.
    ProfileFile::Batch batch(file);
    file.writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), kRecords);
    for (int n = 1; n <= kRecords; ++n) {
        const QString name = QStringLiteral("Macro number %1").arg(n);
        catalogue.writeRecord(n, QStringLiteral("Name"), name);
        // Type cycles 2, 3, 4, 1 starting from record 1. Only the first 100 records get a HotKey,
        // and every tenth record gets a Trigger.
        catalogue.writeRecord(n, QStringLiteral("Type"), QString::number(n % 4 + 1));
        catalogue.writeRecord(n, QStringLiteral("HotKey"), QString::number(n <= 100 ? 0x4041 : 0));
        catalogue.writeRecord(n, QStringLiteral("FileName"), name + QStringLiteral(".key"));
        catalogue.writeRecord(n, QStringLiteral("Trigger"),
                              n % 10 == 0 ? QStringLiteral("Untitled - Notepad") : QString());
        catalogue.writeRecord(n, QStringLiteral("Speed"), QStringLiteral("1"));
        catalogue.writeRecord(n, QStringLiteral("FoundHandle"), QString());
    }
    batch.commit();
}

// What the macro list reads to fill its rows.
qsizetype readAll(MacroCatalogue& catalogue) {
    qsizetype seen = 0;
    // Reads the fields the macro list shows for every record up to entries(). Values and lengths
    // are summed into a count that main accumulates and prints, so each read's result is used.
    const int count = catalogue.entries();
    for (int n = 1; n <= count; ++n) {
        seen += catalogue.readRecordInt(n, QStringLiteral("Type"), 1);
        // A missing Name falls back to sectionOf(n).
        seen +=
            catalogue.readRecord(n, QStringLiteral("Name"), MacroCatalogue::sectionOf(n)).size();
        seen += catalogue.readRecordInt(n, QStringLiteral("HotKey"), 0);
        seen += catalogue.readRecord(n, QStringLiteral("Trigger"), QString()).size();
    }
    return seen;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The folder is passed with a trailing slash. The temporary directory and the catalogue file
    // inside it are removed when dir is destroyed.
    MacroCatalogue catalogue(dir.path() + u'/');
    {
        QElapsedTimer timer;
        timer.start();
        build(catalogue);
        // The size is shown in whole KiB, by integer division.
        out() << "built " << kRecords << " records ("
              << QFileInfo(catalogue.file().path()).size() / 1024 << " KiB) in " << timer.elapsed()
              << " ms" << Qt::endl;
    }
    qsizetype sink = 0;

    // A fresh object reads the file from disk; a warm one only checks that it is unchanged.
    report("read all records, fresh reader, one Operation", [&] {
        MacroCatalogue fresh(catalogue.folder());
        ProfileFile::Operation operation(fresh.file());
        sink += readAll(fresh);
    });
    report("read all records, warm reader, one Operation", [&] {
        ProfileFile::Operation operation(catalogue.file());
        sink += readAll(catalogue);
    });
    report("read all records, warm reader, no Operation", [&] { sink += readAll(catalogue); });

    int handle = 0;
    report(
        "write one key (temporary file, flush, rename)",
        [&] {
            // Each write stores a new number, ++handle, in the same middle record, 5000, and the
            // write is timed over 20 runs.
            catalogue.writeRecord(kRecords / 2, QStringLiteral("FoundHandle"),
                                  QString::number(++handle));
        },
        20);
    report("read one key right after a write", [&] {
        // The write comes first, so the read of record 1 follows a change to the file.
        catalogue.writeRecord(kRecords / 2, QStringLiteral("FoundHandle"),
                              QString::number(++handle));
        sink += catalogue.readRecord(1, QStringLiteral("Name"), QString()).size();
    });
    report("batch: clear FoundHandle of every record", [&] {
        // Clears FoundHandle in all 10,000 records within one Batch.
        ProfileFile::Batch batch(catalogue.file());
        for (int n = 1; n <= kRecords; ++n)
            catalogue.writeRecord(n, QStringLiteral("FoundHandle"), QString());
        batch.commit();
    });
    // Printing sink puts every summed read into the output.
    out() << "(checksum " << sink << ")" << Qt::endl;
    return 0;
}

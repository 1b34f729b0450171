// Helper of test_catalogue_kill: writes to a catalogue without end until it is killed.
// Each round writes the round number to Main/Counter, then rewrites one record in a batch
// (erased and written again, all keys carrying the round), then prints the round: a round
// printed is wholly written. See WriterPattern.h.
#include "catalogue/ProfileFile.h"
#include "catalogue/WriterPattern.h"

#include <QString>

#include <cstdio>

using namespace quillet::catalogue;
using quillet::testing::WriterPattern;

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    ProfileFile file(QString::fromLocal8Bit(argv[1]));
    int round = file.readInt(QStringLiteral("Main"), QStringLiteral("Counter"), 0);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;;) {
        ++round;
        file.writeInt(QStringLiteral("Main"), QStringLiteral("Counter"), round);
        const int record = round % WriterPattern::kRecords + 1;
        ProfileFile::Batch batch(file);
        file.eraseSection(QStringLiteral("Macro%1").arg(record));
        for (const char* key : WriterPattern::kKeys)
            file.writeString(QStringLiteral("Macro%1").arg(record), QString::fromLatin1(key),
                             WriterPattern::value(key, record, round));
        batch.commit();
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
}

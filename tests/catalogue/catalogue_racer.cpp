// Helper of test_catalogue_lock: one of several processes that change one catalogue at
// once. Each round writes a key of its own (section = the given name, key "k<round>") and
// raises Main/Counter by one in a batch (read, then written). Prints "done" at the end.
#include "catalogue/ProfileFile.h"
#include "platform/RuntimeError.h"

#include <QString>

#include <cstdio>

using namespace quillet::catalogue;

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    ProfileFile file(QString::fromLocal8Bit(argv[1]));
    const QString section = QString::fromLocal8Bit(argv[2]);
    const int rounds = QString::fromLocal8Bit(argv[3]).toInt();
    try {
        for (int round = 1; round <= rounds; ++round) {
            file.writeInt(section, QStringLiteral("k%1").arg(round), round);
            ProfileFile::Batch batch(file);
            const int counter = file.readInt(QStringLiteral("Main"), QStringLiteral("Counter"), 0);
            file.writeInt(QStringLiteral("Main"), QStringLiteral("Counter"), counter + 1);
            batch.commit();
        }
    } catch (const quillet::RuntimeError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
    std::puts("done");
    return 0;
}

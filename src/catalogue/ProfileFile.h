#pragma once

#include "catalogue/FileLock.h"
#include "catalogue/ProfileDocument.h"

#include <QString>

#include <cstdint>

struct stat;

namespace quillet::catalogue {

// A profile file read and written key by key. Every read names its default. Reads see
// what any process wrote before the current operation began: the parsed file is kept
// only while the file's identity, size and modification time stay the same. Every write
// replaces the file atomically (a temporary file in the same folder, flushed, then
// renamed over the old one), so the file is always either wholly old or wholly new. Each
// write, and each batch from its start to its commit, holds a lock file beside the file
// (".<file name>.lock"), so that writes of other processes in between are never lost.
// Within one process one ProfileFile serves a file: two would each wait for the other's
// lock.
class ProfileFile {
public:
    static constexpr int MaxValueLength = 1023;

    explicit ProfileFile(QString path);

    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& fallback);
    int readInt(const QString& section, const QString& key, int fallback);
    bool readBool(const QString& section, const QString& key, bool fallback);

    // Empty while the file can be read (or does not exist); otherwise the message that it
    // cannot be read. Reads of such a file give their defaults.
    QString readProblem();

    // Each raises "Unable to write to <path>" when the file cannot be written, and the
    // message of readProblem() when it exists but cannot be read (writing would lose what
    // it holds); the value is then not written. A file whose encoding cannot be told for
    // certain is never written either.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInt(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void eraseSection(const QString& section);
    // Adds an empty section of that name, unless there is one; raises as the writes do.
    void addSection(const QString& section);

    // The names of the file's sections, in its order.
    QStringList sectionNames();
    // A number that changes whenever reads may answer differently than before: when the
    // file is found to hold other contents, and at every change made through this object.
    // Equal numbers mean every read still answers as it did.
    std::uint64_t revision();

    // An operation: reads inside it check the file once, at its start.
    class Operation {
    public:
        explicit Operation(ProfileFile& file);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        ProfileFile& m_file;
    };

    // Writes inside a batch reach the file together, in one replacement, at commit().
    // A batch left without commit() (an error on the way) writes nothing.
    class Batch {
    public:
        explicit Batch(ProfileFile& file);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void commit(); // once; raises as the writes do

    private:
        ProfileFile& m_file;
        bool m_done = false;
        bool m_locked = false;
    };

private:
    // What stat tells of the file; two equal identities mean an unchanged file unless
    // the file changed within the resolution of its time stamps (see isSettled).
    struct Identity {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t mtimeNs = 0;
        bool operator==(const Identity&) const = default;
    };

    static Identity identityOf(const struct stat& info);
    Identity currentIdentity() const;
    bool isSettled() const;
    void refresh();
    const ProfileDocument& document();
    void change(const auto& edit);
    void checkWritable();
    void lockForWrite();
    void store();
    void forget();
    [[noreturn]] void failWrite(const QString& reason = {});

    QString m_path;
    QByteArray m_nativePath;
    ProfileDocument m_document;
    QByteArray m_bytes; // the file's contents that m_document was parsed from
    Identity m_identity;
    std::int64_t m_readAtNs = 0; // when m_bytes were read (or written)
    bool m_loaded = false;
    QString m_unreadableReason; // set when the file exists but could not be read
    int m_operationDepth = 0;
    int m_batchDepth = 0;
    bool m_checkedInOperation = false;
    std::uint64_t m_revision = 0;
    FileLock m_lock;
};

// Integer text as the profile reader understands it: decimal with an optional sign, or
// hexadecimal after "0x", "0X" or "$". Anything else yields nullopt.
std::optional<int> parseProfileInt(const QString& text);

} // namespace quillet::catalogue

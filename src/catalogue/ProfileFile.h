#pragma once

#include "catalogue/ProfileDocument.h"

#include <QString>

#include <cstdint>

namespace quillet::catalogue {

// A profile file read and written key by key. Every read names its default. Reads see
// what any process wrote before the current operation began: the parsed file is kept
// only while the file's identity, size and modification time stay the same. Every write
// replaces the file atomically (a temporary file in the same folder, flushed, then
// renamed over the old one), so the file is always either wholly old or wholly new.
class ProfileFile {
public:
    static constexpr int MaxValueLength = 1023;

    explicit ProfileFile(QString path);

    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& fallback);
    int readInt(const QString& section, const QString& key, int fallback);
    bool readBool(const QString& section, const QString& key, bool fallback);

    // Each raises "Unable to write to <path>" when the file cannot be written; the
    // value is then not written.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInt(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void eraseSection(const QString& section);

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
        void commit();

    private:
        ProfileFile& m_file;
        bool m_done = false;
    };

private:
    struct Identity {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t mtimeNs = 0;
        bool operator==(const Identity&) const = default;
    };

    Identity currentIdentity() const;
    const ProfileDocument& document();
    void change(const auto& edit);
    void store();
    void forget() { m_loaded = false; }

    QString m_path;
    ProfileDocument m_document;
    Identity m_identity;
    bool m_loaded = false;
    int m_operationDepth = 0;
    int m_batchDepth = 0;
    bool m_checkedInOperation = false;
};

// Integer text as the profile reader understands it: decimal with an optional sign, or
// hexadecimal after "0x", "0X" or "$". Anything else yields nullopt.
std::optional<int> parseProfileInt(const QString& text);

} // namespace quillet::catalogue

#include "catalogue/ProfileFile.h"

#include "platform/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <limits>

namespace quillet::catalogue {

std::optional<int> parseProfileInt(const QString& text) {
    int base = 10;
    QStringView digits(text);
    bool negative = false;
    if (digits.size() > 2 && (digits.startsWith(u"0x") || digits.startsWith(u"0X"))) {
        base = 16;
        digits = digits.mid(2);
    } else if (digits.startsWith(u'$')) {
        base = 16;
        digits = digits.mid(1);
    } else if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    if (digits.isEmpty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    for (const QChar c : digits) {
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                          : base == 16 && c.toLower() >= u'a' && c.toLower() <= u'f'
                              ? c.toLower().unicode() - 'a' + 10
                              : -1;
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (base == 16) // eight hexadecimal digits fill the 32 bits, sign bit included
        return static_cast<int>(static_cast<std::uint32_t>(magnitude));
    if (negative) {
        if (magnitude > 0x80000000ull)
            return std::nullopt;
        return static_cast<int>(-static_cast<std::int64_t>(magnitude));
    }
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(magnitude);
}

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

ProfileFile::Identity ProfileFile::currentIdentity() const {
    struct stat info {};
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0)
        return {};
    return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

const ProfileDocument& ProfileFile::document() {
    // Inside an operation or a batch the file is looked at once; a batch keeps its own
    // pending changes.
    const bool checked = (m_operationDepth > 0 || m_batchDepth > 0) && m_checkedInOperation;
    if (!checked && m_batchDepth == 0) {
        const Identity now = currentIdentity();
        if (!m_loaded || now != m_identity) {
            QFile file(m_path);
            QByteArray bytes;
            if (now.exists && file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
            m_document = ProfileDocument::parse(bytes);
            m_identity = now;
            m_loaded = true;
        }
    }
    if (m_operationDepth > 0 || m_batchDepth > 0)
        m_checkedInOperation = true;
    return m_document;
}

QString ProfileFile::readString(const QString& section, const QString& key,
                                const QString& fallback) {
    const auto value = document().value(section, key);
    QString text = value ? *value : fallback;
    if (text.size() > MaxValueLength) {
        qsizetype cut = MaxValueLength;
        if (text[cut - 1].isHighSurrogate()) // never split a character
            --cut;
        text.truncate(cut);
    }
    return text;
}

int ProfileFile::readInt(const QString& section, const QString& key, int fallback) {
    const auto value = document().value(section, key);
    if (!value)
        return fallback;
    return parseProfileInt(*value).value_or(fallback);
}

bool ProfileFile::readBool(const QString& section, const QString& key, bool fallback) {
    return readInt(section, key, fallback ? 1 : 0) != 0;
}

void ProfileFile::change(const auto& edit) {
    if (m_batchDepth == 0)
        document(); // start from what is on disk now
    edit(m_document);
    if (m_batchDepth == 0)
        store();
}

void ProfileFile::writeString(const QString& section, const QString& key, const QString& value) {
    change([&](ProfileDocument& doc) { doc.setValue(section, key, value); });
}

void ProfileFile::writeInt(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void ProfileFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ProfileFile::eraseSection(const QString& section) {
    change([&](ProfileDocument& doc) { doc.eraseSection(section); });
}

void ProfileFile::store() {
    const QFileInfo info(m_path);
    QDir().mkpath(info.absolutePath());
    QSaveFile file(m_path);
    const QByteArray bytes = m_document.serialize();
    // Unbuffered: a buffered write that fails only when commit() flushes it (a full disk)
    // would still be committed, and a short file would replace the catalogue.
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                    file.write(bytes) == bytes.size() && file.commit();
    if (!ok) {
        forget(); // the file holds what it held before; read it again next time
        throw RuntimeError(QStringLiteral("Unable to write to %1").arg(m_path));
    }
    m_identity = currentIdentity();
    m_loaded = true;
}

ProfileFile::Operation::Operation(ProfileFile& file) : m_file(file) {
    if (m_file.m_operationDepth++ == 0 && m_file.m_batchDepth == 0)
        m_file.m_checkedInOperation = false;
}

ProfileFile::Operation::~Operation() { --m_file.m_operationDepth; }

ProfileFile::Batch::Batch(ProfileFile& file) : m_file(file) {
    if (m_file.m_batchDepth == 0) {
        m_file.m_checkedInOperation = false;
        m_file.document(); // the batch starts from the file as it is now
    }
    ++m_file.m_batchDepth;
}

void ProfileFile::Batch::commit() {
    m_done = true;
    if (--m_file.m_batchDepth == 0)
        m_file.store();
}

ProfileFile::Batch::~Batch() {
    if (m_done)
        return;
    if (--m_file.m_batchDepth == 0)
        m_file.forget();
}

} // namespace quillet::catalogue

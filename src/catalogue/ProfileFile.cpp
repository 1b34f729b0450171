#include "catalogue/ProfileFile.h"

#include "platform/FileAccess.h"
#include "platform/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>
#include <sys/stat.h>
#include <time.h>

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

ProfileFile::ProfileFile(QString path)
    : m_path(std::move(path)), m_nativePath(QFile::encodeName(m_path)),
      m_lock(QFileInfo(m_path).path() + QStringLiteral("/.") + QFileInfo(m_path).fileName() +
             QStringLiteral(".lock")) {}

namespace {

// No catalogue comes near it; a larger file is not read (it could be a device without end).
constexpr qsizetype kMaxProfileSize = 16 * 1024 * 1024;

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

std::int64_t nowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

} // namespace

ProfileFile::Identity ProfileFile::identityOf(const struct stat& info) {
    return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim)};
}

ProfileFile::Identity ProfileFile::currentIdentity() const {
    struct stat info {};
    if (::stat(m_nativePath.constData(), &info) != 0)
        return {};
    return identityOf(info);
}

// Time stamps advance in steps (a clock tick on most file systems, whole seconds on some).
// A change made in the same step as the one we read, to the same inode and with the same
// size, leaves the identity as it was; so the identity is trusted only once the file was
// read well after its time stamp. A stamp far ahead of the clock (set by hand, or by a
// remote clock) is trusted too: a later change carries the current time instead.
bool ProfileFile::isSettled() const {
    constexpr std::int64_t tickMarginNs = 50'000'000;
    constexpr std::int64_t secondsMarginNs = 2'000'000'000;
    const bool wholeSeconds = m_identity.mtimeNs % 1000000000 == 0;
    const std::int64_t margin = wholeSeconds ? secondsMarginNs : tickMarginNs;
    const std::int64_t age = m_readAtNs - m_identity.mtimeNs;
    return age >= margin || age <= -margin;
}

void ProfileFile::refresh() {
    if (m_loaded && currentIdentity() == m_identity && isSettled())
        return;
    const std::int64_t readAt = nowNs();
    platform::FileRead read = platform::readRegularFile(m_path, kMaxProfileSize);
    QByteArray bytes = read.bytes.value_or(QByteArray());
    const Identity identity = read.bytes ? identityOf(read.info) : currentIdentity();
    m_unreadableReason = read.bytes || read.missing ? QString() : read.reason;
    // Unchanged contents (a file touched, or a check within the time stamp's step) keep
    // the parsed document.
    if (!m_loaded || bytes != m_bytes) {
        m_document = ProfileDocument::parse(bytes);
        m_bytes = std::move(bytes);
        ++m_revision;
    }
    m_identity = identity;
    m_readAtNs = readAt;
    m_loaded = true;
}

const ProfileDocument& ProfileFile::document() {
    // Inside an operation or a batch the file is looked at once; a batch keeps its own
    // pending changes.
    const bool scoped = m_operationDepth > 0 || m_batchDepth > 0;
    if (m_batchDepth == 0 && !(scoped && m_checkedInOperation))
        refresh();
    if (scoped)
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

QString ProfileFile::readProblem() {
    document();
    if (m_unreadableReason.isEmpty())
        return {};
    return QStringLiteral("Unable to read %1: %2").arg(m_path, m_unreadableReason);
}

void ProfileFile::lockForWrite() {
    if (!m_lock.acquire())
        failWrite(QStringLiteral("another Quillet process keeps it locked"));
}

// What would make writing lose or garble what the file holds.
void ProfileFile::checkWritable() {
    if (!m_unreadableReason.isEmpty()) {
        const QString problem = readProblem();
        forget();
        throw RuntimeError(problem);
    }
    if (!m_document.isClean())
        failWrite(QStringLiteral("its encoding cannot be told for certain, so it is left as it "
                                 "is (save it as UTF-8, or as UTF-16 with a byte-order mark)"));
}

void ProfileFile::change(const auto& edit) {
    if (m_batchDepth > 0) { // the batch holds the lock and checked the file
        edit(m_document);
        ++m_revision;
        return;
    }
    lockForWrite();
    const FileLock::Release release(m_lock);
    refresh(); // start from what is on disk now, whatever this operation read before
    checkWritable();
    edit(m_document);
    ++m_revision;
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

void ProfileFile::addSection(const QString& section) {
    change([&](ProfileDocument& doc) { doc.addSection(section); });
}

QStringList ProfileFile::sectionNames() {
    return document().sectionNames();
}

std::uint64_t ProfileFile::revision() {
    document();
    return m_revision;
}

void ProfileFile::forget() {
    m_loaded = false;
    m_checkedInOperation = false;
}

void ProfileFile::failWrite(const QString& reason) {
    forget(); // the file holds what it held before; read it again next time
    const QString text = QStringLiteral("Unable to write to %1").arg(m_path);
    throw RuntimeError(reason.isEmpty() ? text : text + QStringLiteral(": ") + reason);
}

void ProfileFile::store() {
    const QString folder = QFileInfo(m_path).absolutePath();
    platform::makePrivateFolder(folder);
    const QByteArray bytes = m_document.serialize();
    if (const auto failure = platform::replaceFile(m_path, bytes)) {
        if (failure->folderRefusesNewFiles)
            failWrite(QStringLiteral("Quillet saves it by writing a new copy beside it, and the "
                                     "folder %1 does not let it create files (%2)")
                          .arg(QDir::toNativeSeparators(folder), failure->reason));
        failWrite();
    }
    // Nobody else writes while we hold the lock, so this is our own file.
    struct stat info {};
    if (::stat(m_nativePath.constData(), &info) != 0) {
        forget();
        return;
    }
    m_identity = identityOf(info);
    m_readAtNs = nowNs();
    m_bytes = bytes;
    m_loaded = true;
}

ProfileFile::Operation::Operation(ProfileFile& file) : m_file(file) {
    if (m_file.m_operationDepth++ == 0 && m_file.m_batchDepth == 0)
        m_file.m_checkedInOperation = false;
}

ProfileFile::Operation::~Operation() {
    --m_file.m_operationDepth;
}

ProfileFile::Batch::Batch(ProfileFile& file) : m_file(file) {
    if (m_file.m_batchDepth == 0) {
        m_file.lockForWrite();
        m_locked = true;
        m_file.m_checkedInOperation = false;
        m_file.refresh(); // the batch starts from the file as it is now
    }
    ++m_file.m_batchDepth;
}

void ProfileFile::Batch::commit() {
    if (m_done)
        return;
    m_done = true;
    if (--m_file.m_batchDepth > 0)
        return;
    m_file.checkWritable();
    m_file.store();
}

ProfileFile::Batch::~Batch() {
    if (m_locked)
        m_file.m_lock.release();
    if (m_done)
        return;
    if (--m_file.m_batchDepth == 0)
        m_file.forget();
}

} // namespace quillet::catalogue

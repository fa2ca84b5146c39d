/*
 * Keeps, for each log and player, a JSON file in a data folder listing the entries of games the
 * log has not taken yet. add holds a Hold lock while it reads the kept entries, appends one and
 * writes the whole object back through QSaveFile, so the file is only ever replaced whole.
 * entries, notYetIn and shownAfter read without a lock, and forget deletes the file. An empty
 * folder turns everything off: any is false and add throws.
 */
#include "results/PendingEntries.h"

#include "app/AppError.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

const QString LogKey = QStringLiteral("log");
const QString PlayerKey = QStringLiteral("player");
const QString EntriesKey = QStringLiteral("entries");

// Any name a player types makes a file name: the name and the log, hashed.
QString fileName(const QString &logPath, const QString &player)
{
    // The NUL between path and player keeps pairs such as "ab"+"c" and "a"+"bc" from hashing
    // alike; the 64 hex digits of SHA-256 are cut to 32, keeping 128 bits.
    const QByteArray key = (logPath + QChar(0) + player).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
}

// Nothing where the file is there but cannot be read now; then nothing of it
// may be forgotten either.
std::optional<QStringList> readEntries(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QStringList();
    // An existing file that cannot be opened gives nullopt, so add throws instead of writing over
    // entries it could not see.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    // Broken JSON or a non-object is renamed with a millisecond suffix, and an empty list lets add
    // start a new file beside it.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // Not ours to judge: kept aside for the player, out of the way of new games.
        QFile::rename(path, path + QStringLiteral(".unreadable-%1").arg(QDateTime::currentMSecsSinceEpoch()));
        return QStringList();
    }
    QStringList entries;
    // A missing or non-array "entries" yields no entries; a non-string element becomes an empty
    // string.
    for (const QJsonValue &entry : document.object().value(EntriesKey).toArray())
        entries << entry.toString();
    return entries;
}

} // namespace

// m_file is built from m_logPath, which is already absolute here because it is declared, and so
// initialised, before m_file.
PendingEntries::PendingEntries(const QString &logPath, const QString &player, const QString &folder)
    : m_logPath(QFileInfo(logPath).absoluteFilePath())
    , m_player(player)
    , m_folder(folder)
    , m_file(folder + QLatin1Char('/') + fileName(m_logPath, player) + QStringLiteral(".json"))
{
}

QString PendingEntries::defaultFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // No writable data location gives an empty folder, which disables keeping.
    return data.isEmpty() ? QString() : data + QStringLiteral("/zunkera/pending");
}

bool PendingEntries::any() const
{
    return !m_folder.isEmpty() && QFileInfo::exists(m_file);
}

std::optional<QStringList> PendingEntries::entries() const
{
    return any() ? readEntries(m_file) : QStringList();
}

QStringList PendingEntries::notIn(const QStringList &entries, const QString &logText)
{
    QStringList missing;
    for (const QString &entry : entries) {
        // A plain substring test: an entry counts as logged once its exact text appears anywhere
        // in the log.
        if (!logText.contains(entry))
            missing << entry;
    }
    return missing;
}

QStringList PendingEntries::notYetIn(const QString &logText) const
{
    // Unreadable entries are treated as none.
    return notIn(entries().value_or(QStringList()), logText);
}

QString PendingEntries::shownAfter(const QString &logText) const
{
    QString shown;
    for (const QString &entry : notYetIn(logText))
        shown += entry + QStringLiteral("\r\n") + notInLogMark();
    return shown;
}

void PendingEntries::add(const QString &entry) const
{
    if (m_folder.isEmpty())
        throw Errors::fileAccess(m_file);
    if (!QDir().mkpath(m_folder))
        throw Errors::fileAccess(m_folder);
#ifndef Q_OS_WIN
    // The player's games are the player's to read.
    ::chmod(QFile::encodeName(m_folder).constData(), 0700);
#endif
    // The lock spans the read and the write, so two copies adding at once cannot each write a list
    // that lacks the other's entry.
    const Hold hold(*this);
    if (!hold.ok())
        throw Errors::fileAccess(m_file);
    const std::optional<QStringList> kept = readEntries(m_file);
    if (!kept)
        throw Errors::fileAccess(m_file);
    QJsonArray entries;
    for (const QString &old : *kept)
        entries.append(old);
    entries.append(entry);
    const QJsonObject object{{LogKey, m_logPath}, {PlayerKey, m_player}, {EntriesKey, entries}};

    // QSaveFile writes a temporary file and renames it over m_file on commit; on any throw below
    // it is discarded and the old file stays.
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly))
        throw Errors::fileAccess(m_file, file.errorString());
#ifndef Q_OS_WIN
    ::fchmod(file.handle(), 0600);
#endif
    const QByteArray bytes = QJsonDocument(object).toJson();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Errors::fileAccess(m_file, file.errorString());
}

bool PendingEntries::forget() const
{
    // Nothing to forget counts as success.
    return !any() || QFile::remove(m_file);
}

QString PendingEntries::notInLogMark()
{
    return QStringLiteral("（上の回はまだ成績ファイルに書き込まれていません）");
}

QString PendingEntries::keptMessage()
{
    return QStringLiteral(
        "今回の成績はなくなっていません。成績ファイルに書き込めるようになったときに書き加えます。");
}

// The lock is a sibling ".lock" file, waited on for up to 5000 ms.
PendingEntries::Hold::Hold(const PendingEntries &pending)
    : m_lock(std::make_unique<QLockFile>(pending.m_file + QStringLiteral(".lock")))
{
    // A copy that died holding it leaves a lock that is taken over at once.
    m_ok = !pending.m_folder.isEmpty() && m_lock->tryLock(5000);
}

PendingEntries::Hold::~Hold() = default;

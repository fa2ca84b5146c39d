// The results log on Windows: the lock of the log itself, and a save that
// replaces the log keeping what the file system holds about it.
#include "FailureOf.h"
#include "LogWriters.h"
#include "results/ResultsLog.h"
#include "results/RtfWriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace {

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

DWORD attributes(const QString &path)
{
    return GetFileAttributesW(native(path).c_str());
}

// Volume and index: which file the name holds.
quint64 fileId(const QString &path)
{
    HANDLE file = CreateFileW(native(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return quint64(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
}

// The file's access list as text; empty where it has none to read.
QString accessList(const QString &path)
{
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetNamedSecurityInfoW(native(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, nullptr, nullptr, &sd) != ERROR_SUCCESS)
        return QString();
    LPWSTR text = nullptr;
    QString list;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                             &text, nullptr))
        list = QString::fromWCharArray(text);
    LocalFree(text);
    LocalFree(sd);
    return list;
}

bool setAccessList(const QString &path, const QString &sddl)
{
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.toStdWString().c_str(), SDDL_REVISION_1,
                                                              &sd, nullptr))
        return false;
    const bool set = SetFileSecurityW(native(path).c_str(), DACL_SECURITY_INFORMATION, sd);
    LocalFree(sd);
    return set;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class WindowsLogTest : public QObject
{
    Q_OBJECT

  private slots:
    // Windows locks bytes against every reader: the lock must not keep the
    // results window of another copy from reading the log, and a copy that
    // wants it waits, then says the log is busy.
    void lockLeavesTheLogReadableAndOthersWait()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Wmiss.rtf"));
        const QByteArray old = Rtf::write(QStringLiteral("前の回"));
        writeFile(path, old);
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), path, "4000"});
        QVERIFY(holder.waitForReadyRead(20000));

        QCOMPARE(ResultsLog::read(path), old);
        QElapsedTimer waited;
        waited.start();
        QCOMPARE(failureOf([&] { LogLock lock(path, 500); }), ResultsLog::busy(path).description());
        QVERIFY2(waited.elapsed() >= 450, "gave up without waiting");

        holder.kill();
        QVERIFY(holder.waitForFinished());
        QCOMPARE(failureOf([&] { LogLock lock(path, 500); }), QString());
    }

    void saveKeepsAttributes_data()
    {
        QTest::addColumn<DWORD>("flags");
        QTest::newRow("hidden") << DWORD(FILE_ATTRIBUTE_HIDDEN);
        QTest::newRow("not indexed") << DWORD(FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        QTest::newRow("hidden, system") << DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    }

    // Replaced, or written in place where the log cannot be replaced (wine
    // replaces no file that is open, and the lock holds the log open), the
    // log keeps its flags, and nothing is left beside it.
    void saveKeepsAttributes()
    {
        QFETCH(DWORD, flags);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Wmiss.rtf"));
        writeFile(path, Rtf::write(QString()));
        if (!SetFileAttributesW(native(path).c_str(), flags) || (attributes(path) & flags) != flags)
            QSKIP("this file system keeps no such flags");

        const QByteArray document = Rtf::write(LogWriters::entry(QStringLiteral("A"), 1));
        {
            const LogLock lock(path);
            QCOMPARE(failureOf([&] { ResultsLog::save(path, document); }), QString());
        }

        QCOMPARE(readFile(path), document);
        QCOMPARE(attributes(path) & flags, flags);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("Wmiss.rtf")});
    }

    // Wine keeps access lists without enforcing them: what is checked here is
    // that the new file carries the very list the old one had.
    void replacementKeepsAccessList()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Wmiss.rtf"));
        writeFile(path, Rtf::write(QString()));
        const QString list = QStringLiteral("D:P(A;;FA;;;WD)(A;;FR;;;BU)");
        if (!setAccessList(path, list) || accessList(path) != list)
            QSKIP("this system keeps no access list of a file");
        const QByteArray document = Rtf::write(LogWriters::entry(QStringLiteral("A"), 1));
        QCOMPARE(failureOf([&] { ResultsLog::save(path, document); }), QString());

        QCOMPARE(readFile(path), document);
        QCOMPARE(accessList(path), list);
    }

    // A read-only log keeps its bytes, though the folder would take a new file.
    void readOnlyLogKeepsItsBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Wmiss.rtf"));
        const QByteArray old = Rtf::write(QStringLiteral("前の回"));
        writeFile(path, old);
        QVERIFY(SetFileAttributesW(native(path).c_str(), FILE_ATTRIBUTE_READONLY));

        const QString failure = failureOf([&] { ResultsLog::save(path, Rtf::write(QStringLiteral("新"))); });

        SetFileAttributesW(native(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        QVERIFY2(failure.startsWith(Errors::fileAccess(path).description()), qPrintable(failure));
        QCOMPARE(readFile(path), old);
    }

    void backupTakesTheLogsAttributes_data() { saveKeepsAttributes_data(); }

    // The backup before a clearing, which no one holds open, is replaced by a
    // new file that takes the log's flags, not the old backup's.
    void backupTakesTheLogsAttributes()
    {
        QFETCH(DWORD, flags);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Wmiss.rtf"));
        const QString backup = dir.filePath(QStringLiteral("Wmiss.bak"));
        const QByteArray log = Rtf::write(QStringLiteral("山田太郎"));
        writeFile(path, log);
        writeFile(backup, Rtf::write(QStringLiteral("古い控え")));
        if (!SetFileAttributesW(native(path).c_str(), flags) || (attributes(path) & flags) != flags)
            QSKIP("this file system keeps no such flags");
        const quint64 before = fileId(backup);

        QCOMPARE(failureOf([&] { ResultsLog::keepBackup(path, backup); }), QString());

        QCOMPARE(readFile(backup), log);
        QVERIFY(fileId(backup) != before);
        QCOMPARE(attributes(backup) & flags, flags);
    }

    // A symbolic link the player made is followed, and stays a link; one to
    // nothing is named as such rather than taken for a missing log.
    void playersLinkIsFollowed()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("real.rtf"));
        const QString path = dir.filePath(QStringLiteral("Wmiss.rtf"));
        writeFile(target, Rtf::write(QString()));
        constexpr DWORD Unprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
        if (!CreateSymbolicLinkW(native(path).c_str(), L"real.rtf", Unprivileged) ||
            !QFileInfo(path).isSymLink())
            QSKIP("this system makes no symbolic links");

        const QByteArray document = Rtf::write(QStringLiteral("山田太郎"));
        QCOMPARE(failureOf([&] { ResultsLog::save(path, document); }), QString());
        QCOMPARE(readFile(target), document);
        QVERIFY(QFileInfo(path).isSymLink());

        QVERIFY(QFile::remove(target));
        QCOMPARE(failureOf([&] { ResultsLog::read(path); }),
                 ResultsLog::danglingLink(path, QFileInfo(path).symLinkTarget()).description());
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--hold") == 0)
        return LogWriters::holdLock(QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
    WindowsLogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowslog.moc"

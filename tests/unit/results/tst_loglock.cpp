// Two copies of the game ending games at the same moment: every entry of both
// must land in the log, in the order each copy wrote them.
#include "FailureOf.h"
#include "LogWriters.h"
#include "ReadOnly.h"
#include "results/ResultsLog.h"
#include "results/RtfWriter.h"
#include "results/Seiseki.h"
#include "ui/RichTextBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

using namespace LogWriters;

class LogLockTest : public QObject
{
    Q_OBJECT

  private slots:
    void twoCopiesLoseNoEntry_data()
    {
        QTest::addColumn<bool>("folderLocked");
        QTest::newRow("folder takes new files") << false;
        // Every save is written in place.
        QTest::newRow("folder takes no new files") << true;
    }

    void twoCopiesLoseNoEntry()
    {
        QFETCH(bool, folderLocked);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Wmiss.rtf"));
        {
            QFile log(path);
            QVERIFY(log.open(QIODevice::WriteOnly));
            log.write(Rtf::write(QString()));
        }
        std::unique_ptr<ReadOnly> locked;
        if (folderLocked) {
            locked = std::make_unique<ReadOnly>(dir.path());
            if (!locked->ok())
                QSKIP("this system does not let the test lock a folder");
        }
        constexpr int Count = 200;
        QProcess a;
        QProcess b;
        for (QProcess *copy : {&a, &b}) {
            const QString tag = copy == &a ? QStringLiteral("A") : QStringLiteral("B");
            copy->start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--append"), path, tag, QString::number(Count)});
            QVERIFY(copy->waitForStarted());
        }
        for (QProcess *copy : {&a, &b}) {
            QVERIFY(copy->waitForFinished(300000));
            QVERIFY2(copy->exitCode() == 0, copy->readAllStandardError().constData());
        }
        locked.reset();

        RichTextBox box;
        box.LoadFile(path);
        const QStringList tags = tagsIn(box.text());
        QCOMPARE(tags.size(), 2 * Count);
        for (const QString &tag : {QStringLiteral("A"), QStringLiteral("B")}) {
            const QStringList mine = tags.filter(QRegularExpression(QLatin1Char('^') + tag));
            QStringList expected;
            for (int i = 0; i < Count; ++i)
                expected << QStringLiteral("%1 %2").arg(tag).arg(i);
            QCOMPARE(mine, expected);
        }
        // The lock is the log's own: no file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Wmiss.rtf")});
    }

    // A second copy waits for the first to finish its save, then saves after it.
    void secondWriterWaitsForTheFirst()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Wmiss.rtf"));
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), path, "700"});
        QVERIFY(holder.waitForReadyRead(10000));
        RichTextBox loaded;
        RichTextBox saving;
        appendToLog(loaded, saving, entry(QStringLiteral("A"), 1), path);
        QVERIFY(holder.waitForFinished());
        QCOMPARE(holder.exitCode(), 0);
        RichTextBox box;
        box.LoadFile(path);
        QCOMPARE(box.text(), entry(QStringLiteral("A"), 1));
    }

    // A lock that stays held is reported, and the log is not touched.
    void lockHeldTooLongIsReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Wmiss.rtf"));
        QFile::copy(QStringLiteral(ZUNKERA_SOURCE_DIR "/assets/Wmiss.rtf"), path);
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), path, "3000"});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(failureOf([&] { LogLock lock(path, 200); }), ResultsLog::busy(path).description());
        holder.kill();
        QVERIFY(holder.waitForFinished());
        // A holder that died holds nothing any more: the next copy takes the lock at once.
        QCOMPARE(failureOf([&] { LogLock lock(path, 200); }), QString());
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--append") == 0)
        return appendMany(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    if (argc == 4 && qstrcmp(argv[1], "--hold") == 0)
        return holdLock(QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
    LogLockTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_loglock.moc"

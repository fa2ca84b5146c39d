// Killing the program in the middle of a results-log save must never leave a
// damaged or truncated log: it holds the old entries or the new ones.
#include "ReadOnly.h"
#include "results/ResultsLog.h"
#include "results/RtfCodePage.h"
#include "results/RtfReader.h"
#include "results/RtfWriter.h"
#include "results/Seiseki.h"
#include "ui/RichTextBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QThread>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

const QString Entry = QStringLiteral("\r\nたろう\t2024/05/07\t9:05:07\r\n\t市区町村名問題順次モード  $$$$$\r\n")
                      + QString(49, QLatin1Char(' ')) + QStringLiteral("59問 全問正解\r\n")
                      + QString(45, QLatin1Char('*'));

// A log of this many entries takes a few milliseconds to save, so that most
// kills land inside a save.
constexpr int StartEntries = 1000;

// A log as the legacy rich-text control writes it: Shift-JIS byte escapes,
// CR LF line ends, a paragraph mark after every line and a NUL after the end.
QByteArray legacyLog(const QString &text)
{
    const RtfCodePage *shiftJis = RtfCodePage::find(932);
    QByteArray rtf = QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041"
                                       "{\\fonttbl{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72;}}\r\n"
                                       "\\viewkind4\\uc1\\pard\\lang1041\\f0\\fs18 ");
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        for (const QChar c : line) {
            uchar bytes[2];
            if (c == QLatin1Char('\t'))
                rtf += "\\tab ";
            else if (c.unicode() < 0x80)
                rtf += char(c.unicode());
            else
                for (int i = 0, count = shiftJis->encode(c.unicode(), bytes); i < count; ++i)
                    rtf += QByteArrayLiteral("\\'") + QByteArray::number(bytes[i], 16).rightJustified(2, '0');
        }
        rtf += "\\par\r\n";
    }
    return rtf + QByteArrayLiteral("}\r\n") + '\0';
}

// The saving side: appends entries to the log as fast as it can, the way the
// game does at the end of every game, until it is killed. Where the log can be
// replaced, it is cut back now and then to keep the saves equally long.
int saveForever(const QString &path, bool inPlace)
{
    // Fonts and code tables are loaded once, before the kills may come.
    RichTextBox warmUp;
    warmUp.setText(QString::fromUtf8(Rtf::write(Entry)));
    std::fputs("saving\n", stdout);
    std::fflush(stdout);
    const qint64 longest = Rtf::write(Entry.repeated(StartEntries + 400)).size();
    for (;;) {
        RichTextBox loaded;
        RichTextBox saving;
        if (!inPlace && QFileInfo(path).size() > longest) {
            const LogLock lock(path);
            saving.setText(Entry.repeated(StartEntries));
            saving.SaveFile(path);
            continue;
        }
        appendToLog(loaded, saving, Entry, path);
    }
}

} // namespace

class LogKillTest : public QObject
{
    Q_OBJECT

private slots:
    void killedSavesLeaveAWholeLog_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<int>("kills");
        QTest::newRow("new file replaces the log") << false << false << 1000;
        QTest::newRow("folder takes no new file: saved in place") << true << false << 1000;
        // The first save of a log the legacy control wrote, every time.
        QTest::newRow("old-format log saved in place") << true << true << 200;
    }

    void killedSavesLeaveAWholeLog()
    {
        QFETCH(bool, inPlace);
        QFETCH(bool, legacy);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Wmiss.rtf"));
        const QByteArray old = legacyLog(Entry.repeated(StartEntries));
        QCOMPARE(Rtf::plainText(old, Rtf::LineBreak::CrLf), Entry.repeated(StartEntries));
        const auto restart = [&] {
            QFile log(path);
            // Written in place: the folder may take no new file.
            if (!log.open(QIODevice::ReadWrite) || log.write(old) != old.size() || !log.resize(old.size()))
                qFatal("cannot write %s", qPrintable(path));
        };
        if (legacy) {
            restart();
        } else {
            RichTextBox start;
            start.setText(Entry.repeated(StartEntries));
            start.SaveFile(path);
        }
        std::unique_ptr<ReadOnly> locked;
        if (inPlace) {
            locked = std::make_unique<ReadOnly>(dir.path());
            if (!locked->ok())
                QSKIP("this system does not let the test lock a folder");
        }
        QFETCH(int, kills);
        if (qEnvironmentVariableIntValue("ZUNKERA_LOG_KILLS") > 0)
            kills = qEnvironmentVariableIntValue("ZUNKERA_LOG_KILLS");
        int damaged = 0;
        int grew = 0;
        qsizetype lastSize = 0;
        for (int i = 0; i < kills; ++i) {
            if (legacy && i > 0)
                restart();
            QProcess saver;
            saver.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--save-forever"), path, inPlace ? "in-place" : "replace"});
            QVERIFY(saver.waitForStarted());
            QVERIFY(saver.waitForReadyRead(10000));
            QThread::usleep(QRandomGenerator::global()->bounded(60000));
#ifdef Q_OS_WIN
            saver.kill(); // TerminateProcess: no chance to clean up either
#else
            ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
#endif
            QVERIFY(saver.waitForFinished());
            RichTextBox box;
            try {
                box.LoadFile(path);
            } catch (const std::exception &) {
                ++damaged;
                continue;
            }
            const QString text = box.text();
            if (text.size() % Entry.size() != 0 || text != Entry.repeated(text.size() / Entry.size()))
                ++damaged;
            else if (text.size() != lastSize)
                ++grew;
            lastSize = legacy ? Entry.size() * StartEntries : text.size();
        }
        qInfo("%d kills: %d damaged logs, %d times the log had changed", kills, damaged, grew);
        QCOMPARE(damaged, 0);
        QVERIFY(grew > 0);
    }
};

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--save-forever") == 0) {
        QApplication app(argc, argv);
        return saveForever(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "in-place") == 0);
    }
    QApplication app(argc, argv);
    LogKillTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logkill.moc"

// The results log in every state a player's disk can leave it in: a game's
// end reports what went wrong clearly and loses nothing.
#include "GameFixture.h"
#include "ReadOnly.h"
#include "app/Modules.h"
#include "results/PendingEntries.h"
#include "results/ResultsLog.h"
#include "results/RtfReader.h"
#include "ui/FrmMain.h"
#include "ui/FrmNigate.h"
#include "ui/FrmSEISEKI.h"
#include "ui/ImageControl.h"
#include "ui/RichTextBox.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>

class BadLogTest : public QObject
{
    Q_OBJECT

private slots:
    // A log that has gone missing is created with the game's entry.
    void missingLogIsCreated()
    {
        GameFixture game;
        game.folder.remove("Wmiss.rtf");
        game.start(0);
        game.playNormal({1});
        QCOMPARE(game.messages(), QStringList({"このズアホ"}));
        QVERIFY(game.logText().startsWith(QStringLiteral("\r\nたろう\t")));
        QCOMPARE(game.logText(), game.program.frmSEISEKI().Ric2->text());
        QVERIFY(game.main.imgRetry2->isVisible());
    }

    // Still missing for the results menu: that is reported, nothing is created.
    void missingLogForTheResultsMenu()
    {
        GameFixture game;
        game.folder.remove("Wmiss.rtf");
        game.main.mnuSeiseki->trigger();
        QCOMPARE(game.messages().size(), 1);
        QVERIFY(game.messages()[0].contains(game.folder.file("Wmiss.rtf")));
        QCOMPARE(game.modals(), QStringList());
        QVERIFY(!QFile::exists(game.folder.file("Wmiss.rtf")));
    }

    void unusableLog_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("readOnly");
        const QByteArray earlier("{\\rtf1\\ansi earlier game\\par\n}\n");
        QTest::newRow("read-only file") << earlier << true;
        QTest::newRow("not RTF") << QByteArray("PK\x03\x04 this is a zip, not a log") << false;
        QTest::newRow("binary garbage") << QByteArray::fromHex("00ff10e3c1") << false;
    }

    // The file keeps its bytes, the entry is still shown, the retry offer
    // keeps its state, and the player is told why.
    void unusableLog()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, readOnly);
        GameFixture game;
        game.folder.write("Wmiss.rtf", content);
        game.start(0);
        std::unique_ptr<ReadOnly> lock;
        if (readOnly) {
            lock = std::make_unique<ReadOnly>(game.folder.file("Wmiss.rtf"));
            if (!lock->ok())
                QSKIP("this system does not let the test make the log read-only");
        }
        game.playNormal({1});
        lock.reset();
        QCOMPARE(game.folder.read("Wmiss.rtf"), content);
        QCOMPARE(game.messages().size(), 2);
        QCOMPARE(game.messages()[0], QStringLiteral("このズアホ"));
        QVERIFY2(game.messages()[1].contains(game.folder.file("Wmiss.rtf")), qPrintable(game.messages()[1]));
        QCOMPARE(game.fake.messages.shown[1].title, QStringLiteral("Zunkera"));
        QVERIFY(!game.main.imgRetry2->isVisible());
        QVERIFY(!game.main.mnuRetryOnly->isEnabled());
        QCOMPARE(game.modals(), QStringList({"frmSEISEKI"}));
        QVERIFY(game.program.frmSEISEKI().Ric2->text().startsWith(QStringLiteral("\r\nたろう\t")));
        QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("終"));
    }

    void oddLog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a disk that is not there") << QStringLiteral("dangling");
        QTest::newRow("pipe") << QStringLiteral("pipe");
        QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
    }

    // Where the log should be is something else: the game ends at once with
    // a message, and whatever is there stays as it was; the game is kept.
    void oddLog()
    {
        QFETCH(QString, kind);
        GameFixture game;
        const QString path = game.folder.file("Wmiss.rtf");
        const QString target = game.folder.file("usb/Wmiss.rtf");
        game.folder.remove("Wmiss.rtf");
        if (kind == QLatin1String("dangling"))
            QVERIFY(QFile::link(target, path));
        else if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        game.start(0);
        game.playNormal({1});
        const QString expected = kind == QLatin1String("dangling")
                                     ? ResultsLog::danglingLink(path, target).description()
                                     : ResultsLog::notRegular(path).description();
        QCOMPARE(game.messages(),
                 QStringList({QStringLiteral("このズアホ"),
                              expected + QLatin1Char('\r') + PendingEntries::keptMessage()}));
        QCOMPARE(game.modals(), QStringList({"frmSEISEKI"}));
        QVERIFY(game.program.frmSEISEKI().Ric2->text().startsWith(QStringLiteral("\r\nたろう\t")));
        const QFileInfo after(path);
        QCOMPARE(after.isSymLink(), kind != QLatin1String("pipe"));
        QVERIFY(!after.isFile());
        QVERIFY(!QFileInfo::exists(target));
    }

    // Another copy holds the log past the wait: the game is kept and the
    // player told so; the results and the record show it as not in the log
    // yet, and the next game adds it before its own.
    void gameKeptWhileTheLogIsBusy()
    {
        Modules::setFolder(QStringLiteral(ZUNKERA_PROGRAM_DIR "/modules"));
        GameFixture game;
        const QString path = game.folder.file("Wmiss.rtf");
        FrmSEISEKI &results = game.program.frmSEISEKI();
        game.start(0);
        auto busy = std::make_unique<LogLock>(path);
        game.playNormal({1});
        const QString first = results.Ric2->text();
        QVERIFY(first.startsWith(QStringLiteral("\r\nたろう\t")));
        QCOMPARE(game.messages(), QStringList({QStringLiteral("このズアホ"),
                                               ResultsLog::busy(path).description() + QLatin1Char('\r') +
                                                   PendingEntries::keptMessage()}));
        QCOMPARE(game.modals(), QStringList({"frmSEISEKI"}));
        QCOMPARE(game.logText(), QString());

        game.main.mnuSeiseki->trigger();
        QCOMPARE(results.Ric1->text(), first + QStringLiteral("\r\n") + PendingEntries::notInLogMark());
        QString summary;
        const auto previous = game.fake.modal.onShow;
        game.fake.modal.onShow = [&](QDialog &window) {
            if (auto *record = qobject_cast<FrmNigate *>(&window))
                summary = record->lblSummary->text();
            previous(window);
        };
        game.main.mnuNigate->trigger();
        game.fake.modal.onShow = previous;
        QVERIFY2(summary.contains(QStringLiteral("通常ゲーム 1回")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("うち1回はまだ成績ファイルに書き込まれていません")),
                 qPrintable(summary));

        busy.reset();
        game.main.cmdTiikihenkou->click();
        game.start(0);
        game.playNormal({2});
        const QString second = results.Ric2->text();
        QCOMPARE(game.messages().size(), 3);
        QCOMPARE(game.logText(), first + second);
        game.main.mnuSeiseki->trigger();
        QCOMPARE(results.Ric1->text(), first + second);
    }

    // A legacy log in raw Shift-JIS, with backslashes as second bytes: the next
    // game keeps its text exactly and appends to it.
    void legacyRawShiftJisLog()
    {
        QFile legacy(QStringLiteral(ZUNKERA_TEST_DATA "/rtf/legacy-raw-sjis.rtf"));
        QVERIFY(legacy.open(QIODevice::ReadOnly));
        const QByteArray bytes = legacy.readAll();
        const QString before = Rtf::plainText(bytes, Rtf::LineBreak::CrLf).value_or(QString());
        QVERIFY(before.contains(QStringLiteral("十日町\t予能ソ表\r\n")));
        GameFixture game;
        game.folder.write("Wmiss.rtf", bytes);
        game.start(0);
        game.playNormal({1});
        QCOMPARE(game.messages(), QStringList({"このズアホ"}));
        QCOMPARE(game.logText(), before + game.program.frmSEISEKI().Ric2->text());
    }

    // A writable log in a folder that takes no new file is saved in place.
    void readOnlyFolder()
    {
        GameFixture game;
        const QByteArray earlier("{\\rtf1\\ansi earlier game\\par\n}\n");
        game.folder.write("Wmiss.rtf", earlier);
        game.start(0);
        ReadOnly lock(game.folder.path());
        if (!lock.ok())
            QSKIP("this system does not let the test make the folder read-only");
        game.playNormal({1});
        QCOMPARE(game.messages(), QStringList({"このズアホ"}));
        QCOMPARE(game.logText(), QStringLiteral("earlier game") + game.program.frmSEISEKI().Ric2->text());
    }

    // An empty file is an empty log.
    void zeroByteLog()
    {
        GameFixture game;
        game.folder.write("Wmiss.rtf", QByteArray());
        game.start(0);
        game.playNormal({1});
        QCOMPARE(game.messages(), QStringList({"このズアホ"}));
        QVERIFY(game.logText().startsWith(QStringLiteral("\r\nたろう\t")));
    }

    void veryLargeLog()
    {
        GameFixture game;
        const QString entry = QStringLiteral("\r\nはなこ\t2024/05/06\t8:00:00\r\n\t市区町村名問題順次モード  $$$$$\r\n")
                              + QString(49, QLatin1Char(' ')) + QStringLiteral("59問 全問正解\r\n")
                              + QString(45, QLatin1Char('*'));
        const QString earlier = entry.repeated(20000);
        {
            RichTextBox box;
            box.setText(earlier);
            box.SaveFile(game.folder.file("Wmiss.rtf"));
        }
        game.start(0);
        game.playNormal({1});
        QCOMPARE(game.messages(), QStringList({"このズアホ"}));
        const QString log = game.logText();
        QVERIFY(log.startsWith(earlier + QStringLiteral("\r\nたろう\t")));
        QCOMPARE(log.size(), earlier.size() + game.program.frmSEISEKI().Ric2->text().size());
    }

    // Names and answers are stored as typed, whatever they hold; only a
    // control character, such as a TAB, is stored as its visible stand-in.
    void awkwardNamesAndAnswers()
    {
        const QString name = QStringLiteral("\\{名}\t前 😀") + QString(300, QChar(0x3042));
        GameFixture game(name);
        game.start(0);
        const QString typed = QStringLiteral("{\\par}\\'82\t𠮷野家") + QString(500, QLatin1Char('x'));
        while (game.main.vars.QuestionIndex < 59)
            game.answer(game.main.vars.QuestionIndex == 0 ? typed : game.expected());
        const QString log = game.logText();
        const QChar tab = QLatin1Char('\t');
        QVERIFY(log.startsWith(QStringLiteral("\r\n") + QString(name).replace(tab, QChar(0x2409)) + tab));
        QVERIFY(log.contains(QStringLiteral("\r\n福島市\t") + QString(typed).replace(tab, QChar(0x2409)) +
                             QStringLiteral("\r\n\r\n")));
        QCOMPARE(log, game.program.frmSEISEKI().Ric2->text());
    }
};

QTEST_MAIN(BadLogTest)
#include "tst_badlog.moc"

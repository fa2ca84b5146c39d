// Whole games played through the main window: what the player sees and hears,
// and what lands in the results log.
#include "GameFixture.h"
#include "SourceTowns.h"
#include "app/Program.h"
#include "data/RecordSet.h"
#include "ui/Colours.h"
#include "ui/FrmMain.h"
#include "ui/FrmSEISEKI.h"
#include "ui/ImageControl.h"
#include "ui/MapBox.h"
#include "ui/RichTextBox.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

// The separator line of 45 asterisks that ends every entry in the results log; the expected log
// texts below end with it.
const QString Stars(45, QLatin1Char('*'));

// Builds the expected start of a log entry: CRLF, a user field, the date and the time separated by
// tabs, then CRLF, a tab and the game's caption. The comparisons below use this fixed text, so the
// game must write exactly this header.
QString entryHead(const QString &caption)
{
    return QStringLiteral("\r\nたろう\t2024/05/07\t9:05:07\r\n\t") + caption;
}

} // namespace

// Plays whole games through GameFixture. Dialogs, message boxes and sound commands go to fakes
// that record them, so each test can check what was shown or played after it sends its answers.
class GameTest : public QObject
{
    Q_OBJECT

private slots:
    // Every game below is checked against the names in the table's source.
    void initTestCase()
    {
        // If the source cannot be read, why receives the reason and QVERIFY2 reports it. Later
        // tests index names directly (names[2], names[58]), so an empty list must stop the run
        // here.
        QString why;
        names = sourceTownNames(&why);
        QVERIFY2(!names.isEmpty(), qPrintable(why));
    }

    // Sequential mode with every answer right: the names must come in source order, the award
    // dialog must appear, and the log must record a perfect game.
    void perfectSequentialGame()
    {
        GameFixture game;
        // start(0) selects sequential mode; start(1) in the next test gives the random mode title.
        game.start(0);
        QStringList asked;
        bool awardSeenAtZero = false;
        // The award dialog is modal, so its checks run in onShow while it is open. At that moment
        // the counter already reads 0 and the log file is still under 200 bytes, so the award
        // comes before the entry is written. Clicking Command1 closes the dialog so the loop can
        // go on.
        game.fake.modal.onShow = [&](QDialog &window) {
            awardSeenAtZero = game.main.txtKaisuu->text() == QLatin1String("0")
                              && QFile(game.folder.file("Wmiss.rtf")).size() < 200;
            window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        };
        QStringList counts;
        // QuestionIndex counts judged answers, and the loop stops after the 59th. expected() is
        // read before answer() because answering moves on to the next question.
        while (game.main.vars.QuestionIndex < 59) {
            asked << game.expected();
            game.answer(game.expected());
            counts << game.main.txtKaisuu->text();
        }
        QCOMPARE(asked, names);
        // The counter shows the questions still left after each answer. With 59 questions it reads
        // 58 after the first one, reaches 0 after the last, and then shows the end mark.
        QCOMPARE(counts.first(), QStringLiteral("58"));
        QCOMPARE(game.modals(), QStringList({"frmTassei"}));
        QVERIFY(awardSeenAtZero);
        QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("終"));
        QVERIFY(!game.main.Label2->isVisible());
        QVERIFY(!game.main.imgRetry2->isVisible());
        QVERIFY(!game.main.mnuRetryOnly->isEnabled());
        QVERIFY(game.program.app.QuizIdle);
        QCOMPARE(game.visibleMarkers(), 0);
        QVERIFY(!game.main.vars.CurrentPlane->Visible());
        QCOMPARE(game.main.focusWidget(), game.main.cmdTiikihenkou);
        // Only the last six sound commands are fixed. Earlier ones depend on the flights in
        // between.
        const QStringList tail = game.sounds().mid(game.sounds().size() - 6);
        QCOMPARE(tail, QStringList({"MMCbad prev", "MMC play", "MMC prev", "MMC stop", "MMCerai play",
                                    "MMCerai prev"}));
        // With no misses the entry is the header, then a line with 49 spaces of padding and the
        // perfect-score total, then the star line.
        QCOMPARE(game.logText(), entryHead(QStringLiteral("市区町村名問題順次モード  $$$$$")) + QStringLiteral("\r\n")
                                     + QString(49, QLatin1Char(' ')) + QStringLiteral("59問 全問正解\r\n") + Stars);
        // Pressing OK again only says the game is over.
        game.answer(QStringLiteral("福島市"));
        // An answer after the end judges nothing and shows exactly one exclamation box, titled as
        // an error.
        QCOMPARE(game.messages().size(), 1);
        QCOMPARE(game.fake.messages.shown.last().text, QStringLiteral("終わりです。\r地域変更をクリックしてください！"));
        QCOMPARE(game.fake.messages.shown.last().title, QStringLiteral("エラー"));
        QCOMPARE(game.fake.messages.shown.last().icon, MsgIcon::Exclamation);
    }

    // Random mode, played twice. Each round must ask every record once, keep the first record
    // first and leave the source order.
    void randomGameAsksEveryRecordOnce()
    {
        GameFixture game;
        QStringList firstOrders;
        // A second round gives a second order to compare. mnuHenkou at the end of each round
        // returns to the start panel, so start(1) can begin again.
        for (int round = 0; round < 2; ++round) {
            game.start(1);
            QCOMPARE(game.main.windowTitle(), QStringLiteral("市区町村名問題ランダムモード"));
            QStringList asked;
            while (game.main.vars.QuestionIndex < 59) {
                asked << game.expected();
                game.answer(game.expected());
            }
            QCOMPARE(asked.first(), names.first());
            // Sorting both lists makes the comparison ignore order. A repeated or a skipped name
            // still fails.
            QStringList sorted = asked;
            QStringList expected = names;
            sorted.sort();
            expected.sort();
            QCOMPARE(sorted, expected);
            // Together with the check on the first name, this means the shuffle moves only later
            // questions, and moves at least one of them.
            QVERIFY(asked != names);
            // Questions 2 to 11 are joined into one string per round, and the two rounds must
            // differ, so an order that repeats from game to game fails.
            firstOrders << asked.mid(1, 10).join(QLatin1Char(','));
            // The table stays on its first record after the last answer.
            QCOMPARE(game.program.app.TownTable->field(0).toInt(), 1);
            game.main.mnuHenkou->trigger();
        }
        QVERIFY(firstOrders[0] != firstOrders[1]);
    }

    // Misses at questions 3, 10 and 59, then the retry of those three. Covers the results dialog,
    // the markers, the log entry and the retry mode's look.
    void gameWithMissesThenRetry()
    {
        GameFixture game;
        game.start(0);
        int resultsShown = 0;
        QString resultsCaption;
        bool resultsBoxVisible = false;
        // The results dialog opens once per finished game. The lambda records its caption and
        // which controls are visible, then clicks OK to close it.
        game.fake.modal.onShow = [&](QDialog &window) {
            ++resultsShown;
            auto &results = static_cast<FrmSEISEKI &>(window);
            resultsCaption = window.windowTitle();
            resultsBoxVisible = results.Ric2->isVisible() && !results.Ric1->isVisible()
                                && results.cmdRuikei->isVisible() && !results.cmdCLEAR->isVisible();
            results.cmdOK->click();
        };
        QStringList missTexts;
        while (game.main.vars.QuestionIndex < 59) {
            // q is the 1-based number of the question about to be asked. Question 10 gets an empty
            // answer and 3 and 59 a wrong word, so a miss on the very last question is covered
            // too.
            const int q = game.main.vars.QuestionIndex + 1;
            if (q == 3 || q == 10 || q == 59) {
                game.answer(q == 10 ? QString() : QStringLiteral("まちがい"));
                // The miss counter and its label update on every miss, not only at the end.
                QCOMPARE(game.main.txtMatigai->text(), QString::number(game.program.app.MissCount));
                QVERIFY(game.main.lblMatigai->isVisible());
            } else {
                game.answer(game.expected());
            }
        }
        QCOMPARE(game.program.app.MissCount, 3);
        QCOMPARE(resultsShown, 1);
        QCOMPARE(resultsCaption, QStringLiteral("成績"));
        QVERIFY(resultsBoxVisible);
        // Once the game is over, the miss text kept for slot 1 is empty; the misses remain in the
        // log and in the markers.
        QCOMPARE(game.main.vars.MissAnswers(1), QString());
        // One marker stays shown for each missed question, looked up by its 1-based id.
        QCOMPARE(game.visibleMarkers(), 3);
        for (int id : {3, 10, 59})
            QVERIFY(game.main.scene.ShaAfurika(id).Visible());
        QVERIFY(game.main.imgRetry2->isVisible());
        QVERIFY(game.main.mnuRetryOnly->isEnabled());
        QCOMPARE(game.messages().count(QStringLiteral("このズアホ")), 3);
        // Each miss adds the right name, a tab, the typed answer (empty for question 10) and a
        // blank line. names is 0-based, so question 3 is names[2]. A summary line padded with 48
        // spaces and the star line follow.
        const QString expectedEntry =
            entryHead(QStringLiteral("市区町村名問題順次モード  $$$$$")) + QStringLiteral("\r\n\r\n解 答\t  誤 答\r\n")
            + Stars + QStringLiteral("\r\n") + names[2] + QStringLiteral("\tまちがい\r\n\r\n") + names[9]
            + QStringLiteral("\t\r\n\r\n") + names[58] + QStringLiteral("\tまちがい\r\n\r\n")
            + QString(48, QLatin1Char(' ')) + QStringLiteral("間違い  3/59\r\n") + Stars;
        QCOMPARE(game.logText(), expectedEntry);
        // The results window shows the same text that went to the log.
        QCOMPARE(game.program.frmSEISEKI().Ric2->text(), expectedEntry);

        // The OK button now says what to do next.
        game.answer(QStringLiteral("x"));
        QCOMPARE(game.messages().last(), QStringLiteral("終わりです。\r地域変更かリトライをクリックしてください！"));

        // F4: the three misses again, in the order they were missed.
        QTest::keyClick(&game.main, Qt::Key_F4);
        // F4 enters retry mode. The caption gains leading spaces and a suffix, and the client area
        // and Frame2 turn to (255,128,255).
        QVERIFY(game.main.vars.RetryMode);
        QCOMPARE(game.main.windowTitle(), QStringLiteral("  市区町村名問題順次モードリトライ"));
        QCOMPARE(backColor(game.main.client), QColor(255, 128, 255));
        QCOMPARE(backColor(game.main.Frame2), QColor(255, 128, 255));
        QVERIFY(game.main.cmdreTryOk->isVisible() && !game.main.cmdOK->isVisible());
        QCOMPARE(game.main.defaultButton(), game.main.cmdreTryOk);
        QVERIFY(!game.main.imgRetry2->isVisible() && !game.main.mnuRetryOnly->isEnabled());
        QVERIFY(!game.main.lblMatigai->isVisible());
        QCOMPARE(game.visibleMarkers(), 1);
        QStringList asked, counts;
        // In a retry, the loop ends on the end mark rather than on QuestionIndex. The counter
        // counts down 3, 2, 1 over the three misses.
        while (game.main.txtKaisuu->text() != QStringLiteral("終")) {
            counts << game.main.txtKaisuu->text();
            asked << game.expected();
            game.answer(game.expected());
        }
        QCOMPARE(asked, QStringList({names[2], names[9], names[58]}));
        QCOMPARE(counts, QStringList({"3", "2", "1"}));
        // The results dialog opens a second time, at the end of the retry.
        QCOMPARE(resultsShown, 2);
        QVERIFY(!game.main.imgRetry2->isVisible() && !game.main.mnuRetryOnly->isEnabled());
        // The retry entry is appended after the first game's entry, which startsWith shows is kept
        // whole. The entry has a caption line, a count line padded with 45 spaces, and the star
        // line.
        QVERIFY(game.logText().endsWith(QStringLiteral("\r\n\t  市区町村名問題順次モードリトライ\r\n")
                                        + QString(45, QLatin1Char(' ')) + QStringLiteral("3問 リトライ正解\r\n")
                                        + Stars));
        QVERIFY(game.logText().startsWith(expectedEntry + QStringLiteral("\r\nたろう\t")));
        game.answer(QStringLiteral("x"));
        // After a retry game the end message offers only the mode change.
        QCOMPARE(game.messages().last(), QStringLiteral("終わりです。\rモード変更をクリックしてください！"));
    }

    // Misses at 4 and 7. In the retry, 4 is answered right and 7 wrong again, so RetryList holds
    // just record 7 and a second retry asks one question.
    void retryOfOneMissLeavesOneToRetry()
    {
        GameFixture game;
        game.start(0);
        game.playNormal({4, 7});
        game.main.imgRetry2->clicked();
        const QString second = QStringLiteral("x");
        game.answer(game.expected());
        game.answer(second);
        QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("終"));
        QVERIFY(game.main.imgRetry2->isVisible());
        game.main.mnuRetryOnly->trigger();
        QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("1"));
        QCOMPARE(game.program.app.RetryList->recordCount(), 1);
        QCOMPARE(game.program.app.RetryList->field(0).toInt(), 7);
        game.answer(game.expected());
        QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("終"));
    }

    // judged says whether the answer is taken at all; right says whether it counts as correct.
    // Only a lone "*" is ignored. Empty text, blank padding, the full-width sign and the kana
    // spelling are all judged wrong, and only the exact name is right.
    void answersThatDoNothingOrAreWrong_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("judged");
        QTest::addColumn<bool>("right");
        QTest::newRow("asterisk") << "*" << false << false;
        QTest::newRow("two asterisks") << "**" << true << false;
        QTest::newRow("blank asterisk") << " *" << true << false;
        QTest::newRow("full-width asterisk") << "＊" << true << false;
        QTest::newRow("empty") << "" << true << false;
        QTest::newRow("trailing blank") << "福島市 " << true << false;
        QTest::newRow("hiragana") << "ふくしまし" << true << false;
        QTest::newRow("right") << "福島市" << true << true;
    }

    void answersThatDoNothingOrAreWrong()
    {
        QFETCH(QString, typed);
        QFETCH(bool, judged);
        QFETCH(bool, right);
        GameFixture game;
        game.start(0);
        // The sound log is cleared after start, so only sounds caused by this one answer are
        // counted. An ignored answer plays none.
        game.fake.sound.commands.clear();
        game.answer(typed);
        QCOMPARE(game.main.vars.QuestionIndex, judged ? 1 : 0);
        QCOMPARE(game.program.app.MissCount, judged && !right ? 1 : 0);
        QCOMPARE(game.messages().isEmpty(), !judged || right);
        QCOMPARE(game.sounds().isEmpty(), !judged);
        if (judged && !right) {
            // A miss is stored as the right name, a tab and the text as typed.
            QCOMPARE(game.main.vars.MissAnswers(1), QStringLiteral("福島市\t") + typed);
            QCOMPARE(game.program.app.MissList->recordCount(), 1);
            QVERIFY(game.main.scene.ShaAfurika(1).Visible());
            QCOMPARE(game.fake.messages.shown[0].title, QStringLiteral("間違い"));
            QCOMPARE(game.fake.messages.shown[0].icon, MsgIcon::None);
        }
        // An ignored answer is left in the box.
        if (!judged)
            QCOMPARE(game.main.Text1->text(), typed);
    }

    // While the miss box is open the player sees the burning jet and the name.
    void wrongAnswerFeedback()
    {
        GameFixture game;
        game.main.mnuFirst->trigger();
        game.start(0);
        // Waits so the timers run before the position is read; nothing runs again until the
        // answer, so stoppedAt is where the jet halts.
        QTest::qWait(60);
        bool burning = false, answerShown = false, timersStopped = false;
        QString answerText;
        const Sprite *flying = game.main.vars.CurrentPlane.pointer();
        const QPoint stoppedAt(flying->Left(), flying->Top());
        // Runs while the miss box is open. The burning sprite must stand where the jet stopped,
        // the answer panel must show, and both timers must be stopped.
        game.fake.messages.onShow = [&](const MessageRequest &) {
            const Sprite &fire = *game.main.vars.BurningPlane;
            burning = fire.Visible() && QPoint(fire.Left(), fire.Top()) == stoppedAt;
            answerShown = game.main.picAnswer->isVisible();
            answerText = game.main.lblAnswer->text();
            timersStopped = !game.main.Timer1->isActive() && !game.main.Timer2->isActive();
        };
        game.answer(QStringLiteral("x"));
        QVERIFY(burning);
        QVERIFY(answerShown);
        QCOMPARE(answerText, QStringLiteral("福島市　だびした"));
        QVERIFY(timersStopped);
        // Once the box closes, the answer panel and the burning sprite are hidden again.
        QVERIFY(!game.main.picAnswer->isVisible());
        QVERIFY(!game.main.vars.BurningPlane->Visible());
        // The next flight starts where the jet stood.
        QCOMPARE(QPoint(game.main.vars.StartLeft, game.main.vars.StartTop), stoppedAt);
    }

    // F2 during a game with one miss abandons it. The shut cue plays, the timers stop and the
    // start panel returns with a white background. The miss list is emptied, no results dialog
    // opens, and the log file is unchanged byte for byte.
    void leavingAGameMidFlight()
    {
        GameFixture game;
        const QByteArray logBefore = game.folder.read("Wmiss.rtf");
        game.start(0);
        game.answer(QStringLiteral("x"));
        game.fake.sound.commands.clear();
        QTest::keyClick(&game.main, Qt::Key_F2);
        QCOMPARE(game.sounds(), QStringList({"MMCshut play", "MMCshut prev"}));
        QVERIFY(!game.main.Timer1->isActive() && !game.main.Timer2->isActive());
        QVERIFY(!game.main.PicAfurika->isVisible());
        QVERIFY(game.main.Frame1->isVisible() && !game.main.Frame2->isVisible());
        QCOMPARE(game.main.windowTitle(), QStringLiteral("Zunkera"));
        QCOMPARE(backColor(game.main.client), QColor(255, 255, 255));
        QCOMPARE(game.main.defaultButton(), game.main.cmdFra1ok);
        QVERIFY(game.program.app.QuizIdle);
        QCOMPARE(game.program.app.MissList->recordCount(), 0);
        QVERIFY(game.main.vars.CurrentPlane.isNothing());
        QCOMPARE(game.modals(), QStringList());
        QCOMPARE(game.folder.read("Wmiss.rtf"), logBefore);
        // A second change plays the cue again and leaves the start panel as it is.
        QTest::keyClick(&game.main, Qt::Key_F2);
        // Each F2 plays the cue again, even when the start panel is already showing.
        QCOMPARE(game.sounds().count(QStringLiteral("MMCshut play")), 2);
        QVERIFY(game.main.Frame1->isVisible());
        // The only message is the one from the earlier miss.
        QCOMPARE(game.messages(), QStringList({"このズアホ"}));
    }

    // Before any game, both the change entry and opening the mode menu show the start panel
    // without any message.
    void changeRightAfterStartUp()
    {
        GameFixture game;
        game.main.mnuHenkou->trigger();
        QVERIFY(game.main.Frame1->isVisible());
        QCOMPARE(game.main.defaultButton(), game.main.cmdFra1ok);
        QCOMPARE(game.messages(), QStringList());
        game.main.mnuMode->aboutToShow();
        QVERIFY(game.main.Frame1->isVisible());
        QCOMPARE(game.messages(), QStringList());
    }

    // During a game, opening the mode menu is refused with an exclamation box and the game panel
    // stays. After the game, opening and closing the menu returns to the start panel and hides the
    // map.
    void modeMenuDuringAndAfterAGame()
    {
        GameFixture game;
        game.start(0);
        emit game.main.mnuMode->aboutToShow();
        QCOMPARE(game.messages(), QStringList({"問題トライ中はモード変更はできません。"}));
        QCOMPARE(game.fake.messages.shown[0].icon, MsgIcon::Exclamation);
        QCOMPARE(game.fake.messages.shown[0].title, QStringLiteral("Zunkera"));
        QVERIFY(game.main.Frame2->isVisible());
        game.playNormal();
        emit game.main.mnuMode->aboutToShow();
        emit game.main.mnuMode->aboutToHide();
        QVERIFY(game.main.Frame1->isVisible() && !game.main.Frame2->isVisible());
        QVERIFY(!game.main.PicAfurika->isVisible());
    }

    // The mode menu's opening leaves the game; its own retry entry still
    // retries the misses of the game just ended.
    void retryOnlyChosenFromTheOpenedModeMenu()
    {
        // Misses at 2 and 6. The mode menu is opened and closed after the game, and mnuRetryOnly
        // must still start a two-question retry.
        GameFixture game;
        game.start(0);
        game.playNormal({2, 6});
        emit game.main.mnuMode->aboutToShow();
        QVERIFY(game.main.Frame1->isVisible());
        emit game.main.mnuMode->aboutToHide();
        game.main.mnuRetryOnly->trigger();
        QVERIFY(game.main.vars.RetryMode);
        QVERIFY(game.main.Frame2->isVisible() && !game.main.Frame1->isVisible());
        QVERIFY(game.main.PicAfurika->isVisible());
        QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("2"));
        QCOMPARE(game.messages().count(QStringLiteral("このズアホ")), 2);
        QCOMPARE(game.messages().size(), 2);
        QStringList asked;
        while (game.main.txtKaisuu->text() != QStringLiteral("終")) {
            asked << game.expected();
            game.answer(game.expected());
        }
        QCOMPARE(asked, QStringList({"二本松市", names[5]}));
        // Once the menu has closed, what it put aside is gone: F4 after a
        // change retries nothing.
        emit game.main.mnuMode->aboutToShow();
        emit game.main.mnuMode->aboutToHide();
        QTest::qWait(10);
        QTest::keyClick(&game.main, Qt::Key_F4);
        QVERIFY(game.main.Frame1->isVisible());
    }

    // After a change has emptied the lists, the still-enabled F4 changes nothing.
    void f4AfterAChangeChangesNothing()
    {
        // After one miss, mnuHenkou returns to the start panel. F4 is still enabled but starts
        // nothing: no sounds, no messages, no retry mode.
        GameFixture game;
        game.start(0);
        game.playNormal({1});
        QVERIFY(game.main.mnuRetryOnly->isEnabled());
        game.main.mnuHenkou->trigger();
        const QStringList before = game.sounds();
        QTest::keyClick(&game.main, Qt::Key_F4);
        QVERIFY(game.program.app.QuizIdle);
        QVERIFY(!game.main.vars.RetryMode);
        QVERIFY(game.main.Frame1->isVisible() && !game.main.Frame2->isVisible());
        QCOMPARE(game.main.defaultButton(), game.main.cmdFra1ok);
        QCOMPARE(backColor(game.main.client), QColor(255, 255, 255));
        QCOMPARE(game.sounds(), before);
        QCOMPARE(game.messages(), QStringList({"このズアホ"}));
        // The start panel still starts a clean game.
        game.start(0);
        QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("59"));
        QVERIFY(game.main.cmdOK->isVisible());
    }

    // imgRetry during a retry restarts the full game in the same mode. Retry mode is left, the
    // miss list is emptied and the cyan background returns.
    void retryWithTheSameSettingsDuringARetryGame()
    {
        GameFixture game;
        game.start(0);
        game.playNormal({5});
        game.main.mnuRetryOnly->trigger();
        QVERIFY(game.main.vars.RetryMode);
        game.main.imgRetry->clicked();
        QVERIFY(!game.main.vars.RetryMode);
        QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("59"));
        QVERIFY(game.main.cmdOK->isVisible() && !game.main.cmdreTryOk->isVisible());
        QCOMPARE(backColor(game.main.client), QColor(0, 255, 255));
        QCOMPARE(game.main.windowTitle(), QStringLiteral("市区町村名問題順次モード"));
        QCOMPARE(game.program.app.MissList->recordCount(), 0);
        QCOMPARE(game.visibleMarkers(), 1);
    }

    // The results menu is refused with a message while a game runs. onShow then hides each dialog
    // so the calls return.
    void resultsMenu()
    {
        GameFixture game;
        game.start(0);
        game.main.mnuSeiseki->trigger();
        QCOMPARE(game.messages(), QStringList({"トライ中は見れません！"}));
        QCOMPARE(game.fake.messages.shown[0].title, QStringLiteral("この未熟者め！"));
        QCOMPARE(game.fake.messages.shown[0].icon, MsgIcon::None);
        QCOMPARE(game.modals(), QStringList());
        // Allowed as soon as the counter shows the end, even before QuizIdle.
        game.fake.modal.onShow = [](QDialog &window) { window.hide(); };
        // Ending the game with one miss opens the results dialog once. The menu then opens it a
        // second time, titled as cumulative results, while QuizIdle is still false.
        game.playNormal({1});
        QVERIFY(!game.program.app.QuizIdle);
        game.main.mnuSeiseki->trigger();
        QCOMPARE(game.modals(), QStringList({"frmSEISEKI", "frmSEISEKI"}));
        QCOMPARE(game.program.frmSEISEKI().windowTitle(), QStringLiteral("累計成績"));
    }

    // mnuRetry starts a second game straight after the first. The log must keep the first entry
    // intact and hold two captions ending in the marker.
    void twoGamesInARowAppendTwoEntries()
    {
        GameFixture game;
        game.start(0);
        game.playNormal({1});
        const QString first = game.logText();
        game.main.mnuRetry->trigger();
        game.playNormal({2});
        const QString both = game.logText();
        QVERIFY(both.startsWith(first + QStringLiteral("\r\nたろう\t")));
        QCOMPARE(both.count(QStringLiteral("  $$$$$")), 2);
    }

private:
    // Filled once in initTestCase and read by every test.
    QStringList names;
};

// QTEST_MAIN creates the application and runs each private slot in order.
QTEST_MAIN(GameTest)
#include "tst_game.moc"

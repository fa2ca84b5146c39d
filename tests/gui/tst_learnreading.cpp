/*
 * Checks the learning mode in which the player types a town's reading in romaji. The ReadingPage
 * turns it into kana in txtReading and judges it on Enter. Each test builds a GameFixture, opens
 * the learn window through mnuLearnReading, and drives the page by key clicks or input method
 * events. Results are read from the page's labels and session, from the fixture's sounds and
 * messages, and from the log. Further tests cover the window size kept in QSettings, the reuse of
 * one learn window and one atlas layout when the mode changes, and a round held in PendingEntries
 * while a LogLock holds the log file.
 */
#include "GameFixture.h"
#include "LinkedLearnWindows.h"

#include "atlas/Atlas.h"
#include "game/ChooseSet.h"
#include "modules/learn/ExplorePage.h"
#include "modules/learn/LearnWindow.h"
#include "modules/learn/ReadingPage.h"
#include "modules/learn/TownMap.h"
#include "record/LogParser.h"
#include "results/PendingEntries.h"
#include "results/ResultsLog.h"
#include "ui/FrmMain.h"
#include "ui/FrmSEISEKI.h"
#include "ui/RichTextBox.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {

// Line of 45 asterisks that opens and closes each expected log entry.
const QString Stars(45, QLatin1Char('*'));

// 富山県 in code order, in every spelling a learner might use; 氷見市 (ひみし) misread.
const QStringList Toyama{"toyama",       "takaokasi",     "uozushi",  "hikami",       "NAMERIKAWA",
                         "kurobeshi",    "tonami",        "oyabe",    "nanntosi",     "imizushi",
                         "hunahasimura", "kamiichimachi", "tateyama", "nyuuzenmachi", "asahi"};

// Looks up the learn window among the main window's children. It is null until a learning mode has
// been opened.
LearnWindow *learnWindow(GameFixture &game)
{
    return game.main.findChild<LearnWindow *>();
}

// Returns null when no window appears, it is never exposed, or its page is not a ReadingPage.
ReadingPage *openReading(GameFixture &game)
{
    game.main.mnuLearnReading->trigger();
    LearnWindow *window = learnWindow(game);
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return qobject_cast<ReadingPage *>(window->page());
}

// Typed key by key, as on a keyboard with no input method, then Enter.
void answer(ReadingPage &page, const QString &romaji)
{
    // Each character goes in as its own key press, so the conversion to kana runs after every key,
    // as it does for a player.
    QTest::keyClicks(page.txtReading, romaji);
    QTest::keyClick(page.txtReading, Qt::Key_Return);
}

} // namespace

// Every slot builds a fresh GameFixture. initTestCase only sets up the learn windows, once, before
// them all.
class TestLearnReading : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase() { useLinkedLearnWindows(); }
    void romajiTurnsToKanaAsTyped_data();
    void romajiTurnsToKanaAsTyped();
    void readingPlayedInRomaji();
    void inputMethodCommitDoesNotAnswer();
    void defaultPrefectureFromTheAtlas();
    void exploreOnTheSetChosen();
    void roundKeptWhileTheLogIsBusy();
};

void TestLearnReading::romajiTurnsToKanaAsTyped_data()
{
    // Each row gives the romaji typed and the text the box must show before Enter.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // "to" is complete and becomes kana, while "y" is left as typed until more follows.
    QTest::newRow("a finished syllable at once, the rest as typed") << "toy"
                                                                    << "とy";
    // A repeated consonant becomes the small っ, and the second k stays as a letter.
    QTest::newRow("a doubled consonant") << "kk"
                                         << "っk";
    // A trailing n is left unconverted; only a following consonant, as in the next row, turns it
    // into ん.
    QTest::newRow("a lone n waits") << "kan"
                                    << "かn";
    QTest::newRow("n before a consonant") << "kanta"
                                          << "かんた";
}

void TestLearnReading::romajiTurnsToKanaAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    GameFixture game;
    ReadingPage *page = openReading(game);
    QVERIFY(page);
    // Starting puts the focus in txtReading, so the key clicks land there.
    page->cmdStart->click();
    QVERIFY(page->txtReading->hasFocus());
    QTest::keyClicks(page->txtReading, typed);
    QCOMPARE(page->txtReading->text(), shown);
    // Typing alone answers nothing: the session is still at its first question.
    QCOMPARE(page->session()->index(), 0);
}

// 富山県 played to its end in romaji, with its miss and the retry of it.
void TestLearnReading::readingPlayedInRomaji()
{
    GameFixture game;
    QVERIFY(changeQuestionSet(game.main, QStringLiteral("16")));
    ReadingPage *page = openReading(game);
    QVERIFY(page);
    const QVector<Atlas::Town> towns = page->map->atlasLayout()->towns;
    // Set "16" has 15 towns, one for each entry of Toyama, which lists them in code order.
    QCOMPARE(towns.size(), 15);
    const QStringList typed = Toyama;
    page->cmdStart->click();
    // Each answer must be given while its town is asked, and that town blinks on the map.
    for (int i = 0; i < typed.size(); ++i) {
        QCOMPARE(page->currentTown(), i);
        QCOMPARE(page->map->blinkingTown(), i);
        answer(*page, typed[i]);
        // Entry 3, "hikami", is the misread one. The page shows the right name with its reading
        // and plays MMCbad once, while a right answer leaves lblAnswer empty.
        if (i == 3) {
            QCOMPARE(page->lblAnswer->text(), QStringLiteral("正解：氷見市（ひみし）"));
            QCOMPARE(game.sounds().count("MMCbad play"), 1);
        } else {
            QVERIFY2(page->lblAnswer->text().isEmpty(), qPrintable(typed[i]));
        }
        // The box is cleared after every Enter, right or wrong.
        QVERIFY(page->txtReading->text().isEmpty());
    }
    // Fifteen answers with one wrong end the round at -1 with 14 MMC sounds.
    QCOMPARE(page->currentTown(), -1);
    QCOMPARE(game.sounds().count("MMC play"), 14);
    // Enter after the end judges nothing.
    answer(*page, "toyama");
    // After the end, the Enter sent by answer() changes no count.
    QCOMPARE(game.sounds().count("MMC play"), 14);

    // The wrong answer is logged as the kana converted from what was typed, next to the right
    // name, and the tally is 1 of 15.
    const QString entry = QStringLiteral("\r\nたろう\t2024/05/07\t9:05:07\r\n\t富山県　よみモード  $$$$$\r\n"
                                         "\r\n解 答\t  誤 答\r\n") +
                          Stars + QStringLiteral("\r\n氷見市\tひかみ\r\n\r\n") +
                          QString(48, QLatin1Char(' ')) + QStringLiteral("間違い  1/15\r\n") + Stars;
    QCOMPARE(game.logText(), entry);
    // parseLog reads the entry back as a single Reading game for set "16".
    const QList<Record::PlayedGame> games = Record::parseLog(game.logText());
    QCOMPARE(games.size(), 1);
    QCOMPARE(games[0].kind, Record::GameKind::Reading);
    QCOMPARE(games[0].set, QStringLiteral("16"));
    QVERIFY(page->lblSummary->text().contains(QStringLiteral("一回目で正解　14 / 15")));

    // The retry of the misses waits under Enter.
    QVERIFY(page->cmdRetryMisses->hasFocus());
    // Return on the focused retry button restarts with only the missed town 3.
    QTest::keyClick(page->cmdRetryMisses, Qt::Key_Return);
    QCOMPARE(page->currentTown(), 3);
    // The correct reading ends the one-question retry, which is logged as its own entry at the end
    // of the log.
    answer(*page, "himi");
    QVERIFY(game.logText().endsWith(QStringLiteral("\t富山県　よみモードリトライ\r\n") +
                                    QString(45, QLatin1Char(' ')) + QStringLiteral("1問 リトライ正解\r\n") +
                                    Stars));
}

// With an input method the Enter that confirms a conversion only commits
// text; the next Enter answers.
void TestLearnReading::inputMethodCommitDoesNotAnswer()
{
    // No set is changed here, so the default set's first town is asked.
    GameFixture game;
    ReadingPage *page = openReading(game);
    QVERIFY(page);
    page->cmdStart->click();
    const int town = page->currentTown();
    const QString reading = page->map->atlasLayout()->towns[town].reading;
    // A preedit with the full reading only shows text under conversion. The commit after it puts
    // the text into the box.
    QInputMethodEvent preedit(reading, {});
    QApplication::sendEvent(page->txtReading, &preedit);
    // A commit, as an input method sends it on the Enter that confirms a conversion, fills the box
    // but leaves the session at index 0.
    QInputMethodEvent commit;
    commit.setCommitString(reading);
    QApplication::sendEvent(page->txtReading, &commit);
    QCOMPARE(page->txtReading->text(), reading);
    QCOMPARE(page->session()->index(), 0);
    // Only the real Return after it answers. The reading taken from the atlas is judged right, so
    // misses stay at 0.
    QTest::keyClick(page->txtReading, Qt::Key_Return);
    QCOMPARE(page->session()->index(), 1);
    QCOMPARE(page->session()->misses(), 0);
}

// The prefecture the game was made for, laid out from the atlas data like any other.
void TestLearnReading::defaultPrefectureFromTheAtlas()
{
    GameFixture game;
    ReadingPage *page = openReading(game);
    QVERIFY(page);
    // With no set changed, the page uses the default set, which has 59 towns.
    QCOMPARE(page->map->atlasLayout()->towns.size(), 59);
    QCOMPARE(page->caption(), QStringLiteral("福島県　よみモード"));
    // The window keeps the size the player gave it.
    LearnWindow *window = learnWindow(game);
    // Closing stores the size as text under LearnWindow/size, here "700x560".
    window->resize(700, 560);
    window->close();
    QCOMPARE(QSettings(QSettings::NativeFormat, QSettings::UserScope, "TheKestora")
                 .value("LearnWindow/size")
                 .toString(),
             QStringLiteral("700x560"));
    // Deleting the window makes the next open build a new one, so its size can only come from the
    // stored setting.
    delete window;
    QVERIFY(openReading(game));
    QCOMPARE(learnWindow(game)->size(), QSize(700, 560));
}

// 地図で学ぶ on the set chosen; a mode chosen next takes the window's place.
void TestLearnReading::exploreOnTheSetChosen()
{
    GameFixture game;
    QVERIFY(changeQuestionSet(game.main, QStringLiteral("16")));
    // mnuLearnExplore opens the learn window on the map-exploring page for the set just chosen.
    game.main.mnuLearnExplore->trigger();
    LearnWindow *window = learnWindow(game);
    QVERIFY(window && window->isVisible());
    auto *explore = qobject_cast<ExplorePage *>(window->page());
    QVERIFY(explore);
    QCOMPARE(explore->map()->atlasLayout()->set.id, QStringLiteral("16"));
    QCOMPARE(window->windowTitle(), QStringLiteral("学習　富山県　地図で学ぶ"));
    // Keeps a shared reference to the layout so it can be compared with the reading page's.
    const std::shared_ptr<const Atlas::Layout> layout = explore->map()->atlasLayout();

    // Choosing the reading mode next reuses the same LearnWindow and swaps its page.
    ReadingPage *page = openReading(game);
    QVERIFY(page);
    QCOMPARE(learnWindow(game), window);
    // The old page goes through deferred deletion, so posted DeferredDelete events are run before
    // checking that no ExplorePage is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window->findChildren<ExplorePage *>().isEmpty());
    // The same layout serves both: laid out once.
    QCOMPARE(page->map->atlasLayout(), layout);
}

// Another copy of the game holds the log past the wait: the round is kept,
// the player told so, and the next round's save adds it first.
void TestLearnReading::roundKeptWhileTheLogIsBusy()
{
    GameFixture game;
    QVERIFY(changeQuestionSet(game.main, QStringLiteral("16")));
    ReadingPage *page = openReading(game);
    QVERIFY(page);
    // The results log file in the fixture's folder. It is locked below, and PendingEntries is read
    // for it.
    const QString path = game.folder.file("Wmiss.rtf");
    // Plays one whole round of set "16" from cmdStart with the same 15 romaji, so each round ends
    // with one miss and writes an entry.
    const auto play = [&] {
        page->cmdStart->click();
        for (const QString &romaji : Toyama)
            answer(*page, romaji);
    };
    // While LogLock holds the path, saving the round cannot reach the log. The page then reports
    // the busy log and the keeping of the entry together, in one message joined by '\r'.
    auto busy = std::make_unique<LogLock>(path);
    play();
    QCOMPARE(game.messages(), QStringList{ResultsLog::busy(path).description() + QLatin1Char('\r') +
                                          PendingEntries::keptMessage()});
    QCOMPARE(game.logText(), QString());
    // The kept entry is also shown in Ric2 of the results form. It matches the single entry
    // PendingEntries stores for this path and player.
    const QString kept = game.program.frmSEISEKI().Ric2->text();
    QVERIFY(kept.contains(QStringLiteral("\t富山県　よみモード  $$$$$\r\n")));
    QCOMPARE(PendingEntries(path, QStringLiteral("たろう")).entries(), QStringList{kept});

    // Releasing the lock before the second round lets that round's save go through.
    busy.reset();
    page->cmdAgain->click();
    play();
    // The second save raises no further message.
    QCOMPARE(game.messages().size(), 1);
    const QString log = game.logText();
    // The kept entry is written first, then the new one, which begins with its own line break and
    // the player name. Both headers appear, and nothing is left pending.
    QVERIFY(log.startsWith(kept + QStringLiteral("\r\nたろう\t")));
    QCOMPARE(log.count(QStringLiteral("富山県　よみモード  $$$$$")), 2);
    QVERIFY(!PendingEntries(path, QStringLiteral("たろう")).any());
}

QTEST_MAIN(TestLearnReading)
#include "tst_learnreading.moc"

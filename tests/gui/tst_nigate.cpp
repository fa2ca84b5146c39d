/*
 * Tests the record window: it reads the game log and shows, per player, how often each town was
 * missed, on a table, a map of circles and a chart of misses per game. Most tests play games
 * through GameFixture or write a log file directly, then open the window with openRecord.
 * openRecord runs a callback on the window while it is shown. The file's helpers write log entries
 * in the layout the game produces, and playTwoGames leaves a known set of misses. main runs
 * everything on fake screens, so window sizes can be compared against a 1080-pixel-high desktop.
 */
#include "FakeScreens.h"
#include "GameFixture.h"

#include "game/Practice.h"
#include "record/MissCsv.h"
#include "results/RtfWriter.h"
#include "ui/Colours.h"
#include "ui/FrmMain.h"
#include "ui/FrmNigate.h"
#include "ui/FrmSEISEKI.h"
#include "ui/ImageControl.h"
#include "ui/MissChart.h"
#include "ui/NigateMap.h"
#include "ui/RichTextBox.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableView>
#include <QToolTip>
#include <QtTest>

namespace {

// The 45-asterisk line that frames the answers of each log entry.
const QString Stars(45, QLatin1Char('*'));

// A normal game of another player in the log: misses of the given names.
QString otherPlayersGame(const QStringList &missed)
{
    // Builds a normal-game entry for a second player. Each missed name gets a line with the wrong
    // answer "x" and then a blank line. The footer counts the misses out of 59. For example, {A,
    // A, B} gives three miss lines and "間違い  3/59".
    QString text =
        QStringLiteral("\n花子\t2024/04/01\t8:00:00\n\t市区町村名問題順次モード  $$$$$\n\n解 答\t  誤 答\n") +
        Stars + QLatin1Char('\n');
    for (const QString &name : missed)
        text += name + QStringLiteral("\tx\n\n");
    return text + QString(48, QLatin1Char(' ')) + QStringLiteral("間違い  %1/59\n").arg(missed.size()) +
           Stars;
}

// A retry of one miss, たろう's only game.
QString retryOnlyLog()
{
    // A retry entry with no misses, out of a single question. It is the only game of the fixture's
    // player.
    return QStringLiteral("\nたろう\t2024/04/02\t8:00:00\n\t  順次モードリトライ\n\n解 答\t  誤 答\n") +
           Stars + QStringLiteral("\n") + QString(48, QLatin1Char(' ')) + QStringLiteral("間違い  0/1\n") +
           Stars;
}

// Reads display strings through the view's model. After sortByColumn the rows come out in the
// order the table shows.
QStringList column(const FrmNigate &window, int column, int rows)
{
    QStringList out;
    for (int row = 0; row < rows; ++row)
        out << window.grdNigate->model()->index(row, column).data().toString();
    return out;
}

int currentTown(const FrmNigate &window)
{
    const QModelIndex current = window.grdNigate->currentIndex();
    // The town id is kept under Qt::UserRole + 2 on the name column, so it survives any sort. No
    // current index gives 0.
    return current.isValid() ? current.siblingAtColumn(FrmNigate::NameColumn).data(Qt::UserRole + 2).toInt()
                             : 0;
}

} // namespace

// Slots are declared here and defined below. Each test builds its own GameFixture.
class TestNigate : public QObject
{
    Q_OBJECT

  private slots:
    void f5RefusedOnlyWhileAGameIsPlayed_data();
    void f5RefusedOnlyWhileAGameIsPlayed();
    void practiceRightAfterAGame();
    void unreadableLogGivesTheResultsMessage();
    void tableMapAndFilterAfterTwoGames();
    void mapAndTableSelectEachOther();
    void opensShowingTheWholeTableAndRemembersItsSize();
    void chartLabelsWholeNumbers_data();
    void chartLabelsWholeNumbers();
    void chartWholeAtEverySize_data();
    void chartWholeAtEverySize();
    void exportWritesTheTableAsShown();
    void practiceAsksTheMostMissedAndLogsItsEntry();
    void practiceDisabledWithoutMissesAndEscCloses();
    void retriesAloneGiveNoChart();

  private:
    // Plays two sequential games with misses and goes back to the start panel.
    void playTwoGames(GameFixture &game);
};

// Two sequential games: the first misses questions 3, 9 and 1, the second misses 9 and 3. Each
// ends by returning to the start panel through cmdTiikihenkou, and the final check confirms the
// game panel is hidden.
void TestNigate::playTwoGames(GameFixture &game)
{
    // Question 3 (伊達市) twice, 9 (郡山市) twice, 1 (福島市) once.
    game.start(0);
    game.playNormal({3, 9, 1});
    game.main.cmdTiikihenkou->click();
    game.start(0);
    game.playNormal({9, 3});
    game.main.cmdTiikihenkou->click();
    QVERIFY(game.main.Frame2->isHidden());
}

// Each row names a moment in play and whether the F5 record window may open then.
void TestNigate::f5RefusedOnlyWhileAGameIsPlayed_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<bool>("opens");
    QTest::newRow("start panel") << "start panel" << true;
    QTest::newRow("during a game") << "during a game" << false;
    QTest::newRow("during a retry of the misses") << "during a retry" << false;
    QTest::newRow("after a game with misses") << "after misses" << true;
    QTest::newRow("after a perfect game") << "after a perfect game" << true;
    QTest::newRow("after a retry of the misses") << "after a retry" << true;
    // The counter tells the end, even before the results window has closed.
    QTest::newRow("終 while not yet idle") << "ended, not idle" << true;
}

void TestNigate::f5RefusedOnlyWhileAGameIsPlayed()
{
    QFETCH(QString, moment);
    QFETCH(bool, opens);
    GameFixture game;
    // F5 is the record item's shortcut, and the item sits right after the results item in the File
    // menu.
    QCOMPARE(game.main.mnuNigate->shortcut(), QKeySequence(Qt::Key_F5));
    const QList<QAction *> file = game.main.mnuFile->actions();
    QCOMPARE(file.indexOf(game.main.mnuNigate), file.indexOf(game.main.mnuSeiseki) + 1);

    if (moment == QLatin1String("during a game")) {
        game.start(0);
        game.answer(QStringLiteral("x"));
    } else if (moment == QLatin1String("after misses") || moment == QLatin1String("ended, not idle")) {
        game.start(0);
        // One miss on question 2, and the game plays on to its end.
        game.playNormal({2});
    } else if (moment == QLatin1String("after a perfect game")) {
        // Random mode without a miss.
        game.start(1);
        game.playNormal();
    } else if (moment.contains(QLatin1String("retry"))) {
        game.start(0);
        game.playNormal({1, 2});
        emit game.main.imgRetry2->clicked();
        game.answer(game.expected());
        if (moment == QLatin1String("after a retry"))
            game.answer(game.expected());
    }
    if (moment == QLatin1String("ended, not idle"))
        game.program.app.QuizIdle = false;
    const bool ended = game.main.txtKaisuu->text() == QStringLiteral("終");
    // Checks the scenario itself: a window that should open goes with an ended counter or the
    // start panel.
    QCOMPARE(ended || moment == QLatin1String("start panel"), opens);

    game.fake.messages.clear();
    if (opens) {
        const auto look = [](FrmNigate &window) {
            QCOMPARE(window.windowTitle(), QStringLiteral("苦手分析"));
        };
        game.openRecord(look, true);
        QCOMPARE(game.messages(), QStringList());
        return;
    }
    // The counter before F5 must be unchanged after it.
    const int remaining = game.main.txtKaisuu->text().toInt();
    QTest::keyClick(&game.main, Qt::Key_F5);
    QCOMPARE(game.fake.messages.shown.size(), 1);
    const FakeMessageBoxes::Shown box = game.fake.messages.shown.first();
    QCOMPARE(box.text, QStringLiteral("トライ中は見れません！"));
    QCOMPARE(box.title, QStringLiteral("Zunkera"));
    // The refusal uses the exclamation icon, and the record window never becomes modal.
    QCOMPARE(box.icon, MsgIcon::Exclamation);
    QVERIFY(!game.modals().contains(QStringLiteral("frmNigate")));
    // The game goes on as it was.
    QCOMPARE(game.main.txtKaisuu->text().toInt(), remaining);
    QVERIFY(!game.program.app.QuizIdle);
}

void TestNigate::practiceRightAfterAGame()
{
    // Practice chosen while the ended game is still on screen starts cleanly:
    // no marker or jet of that game is left over.
    GameFixture game;
    game.start(0);
    game.playNormal({3, 9});
    // The game has ended with misses on towns 3 and 9, and its last marker and jet are still on
    // screen.
    QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("終"));
    const auto practise = [](FrmNigate &w) { w.cmdPractice->click(); };
    game.openRecord(practise, true);

    QCOMPARE(game.main.windowTitle(), PracticeCaption);
    // Two towns were missed, so the practice asks two questions.
    QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("2"));
    QCOMPARE(game.visibleMarkers(), 1);
    const MapScene &scene = game.main.scene;
    int jets = 0;
    for (const Sprite *jet : {&scene.imgPlane, &scene.imgPlaneL, &scene.imgFirePlane, &scene.imgFPL})
        jets += jet->Visible() ? 1 : 0;
    // At most one of the four jet sprites may show. Leftovers from the ended game would add to
    // that.
    QVERIFY(jets <= 1);
    game.answer(game.expected());
    game.answer(game.expected());
    QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("終"));
    // The practice entry is logged with the game log's CRLF line ends.
    QVERIFY(game.logText().contains(QStringLiteral("\t  苦手練習\r\n")));
}

void TestNigate::unreadableLogGivesTheResultsMessage()
{
    GameFixture game;
    // A log that is not rich text must make the record item show the same message, with the same
    // title, as the results item.
    game.folder.write(QStringLiteral("Wmiss.rtf"), "not a rich-text document");
    game.main.mnuSeiseki->trigger();
    game.main.mnuNigate->trigger();
    QCOMPARE(game.fake.messages.shown.size(), 2);
    QCOMPARE(game.messages()[1], game.messages()[0]);
    QCOMPARE(game.fake.messages.shown[1].title, game.fake.messages.shown[0].title);
    QVERIFY(!game.modals().contains(QStringLiteral("frmNigate")));

    game.fake.messages.clear();
    // A log that is missing gives the same pairing of messages.
    game.folder.remove(QStringLiteral("Wmiss.rtf"));
    game.main.mnuSeiseki->trigger();
    game.main.mnuNigate->trigger();
    QCOMPARE(game.messages().size(), 2);
    QCOMPARE(game.messages()[1], game.messages()[0]);
    QVERIFY(!game.modals().contains(QStringLiteral("frmNigate")));
}

void TestNigate::tableMapAndFilterAfterTwoGames()
{
    GameFixture game;
    const QStringList names = game.playPerfectNames();
    // With the perfect game first, this player has three normal games with 0, 3 and 2 misses. The
    // average is 5 / 3, shown as 1.7.
    playTwoGames(game);
    // Someone else's game is in the log too.
    RichTextBox log;
    log.LoadFile(game.folder.file(QStringLiteral("Wmiss.rtf")));
    // Reads the game's log back and rewrites it with the other player's entry appended.
    game.folder.write(QStringLiteral("Wmiss.rtf"),
                      Rtf::write(log.text() + otherPlayersGame({names[0], names[0], names[1]})));

    game.openRecord([&](FrmNigate &w) {
        QCOMPARE(w.cboPlayer->currentText(), QStringLiteral("たろう"));
        QCOMPARE(w.lblSummary->text(),
                 QStringLiteral("通常ゲーム 3回　全問正解 1回　リトライ 0回　苦手練習 0回\n"
                                "1ゲームの平均間違い 1.7（直近10ゲーム 1.7）"));
        // Every one of the 59 towns has a row, even with no miss.
        QCOMPARE(w.grdNigate->model()->rowCount(), 59);
        // Most missed first, table order among equals.
        QCOMPARE(column(w, FrmNigate::NameColumn, 4), (QStringList{names[2], names[8], names[0], names[1]}));
        QCOMPARE(column(w, FrmNigate::MissesColumn, 4), (QStringList{"2", "2", "1", "0"}));
        QCOMPARE(column(w, FrmNigate::LastDateColumn, 3), QStringList(3, QStringLiteral("2024/05/07")));
        QCOMPARE(column(w, FrmNigate::AnswerColumn, 4), (QStringList{"x", "x", "x", ""}));
        // Circles are numbered by question, from 1, while names starts at 0.
        QCOMPARE(w.picMap->toolTipAt(w.picMap->circle(9).center()), names[8] + QStringLiteral(": 2"));
        // A circle's width grows with the miss count: question 9 (2) is wider than question 1 (1),
        // which is wider than question 2 (0).
        QVERIFY(w.picMap->circle(9).width() > w.picMap->circle(1).width());
        QVERIFY(w.picMap->circle(1).width() > w.picMap->circle(2).width());
        QVERIFY(w.cmdPractice->isEnabled());
        // The chart: misses of each normal game in the order played.
        auto *chart = qobject_cast<MissChart::View *>(w.chtMisses);
        QVERIFY(chart);
        // One point per normal game: its number in play order, then its misses.
        QCOMPARE(chart->points(), (QList<QPointF>{{1, 0}, {2, 3}, {3, 2}}));
        QCOMPARE(w.stkChart->currentWidget(), w.chtMisses);
        // Each point tells its game's date, a little beside its mark too.
        const QPoint mark = (chart->position(QPointF(2, 3)) + QPointF(2, 2)).toPoint();
        QHelpEvent help(QEvent::ToolTip, mark, chart->mapToGlobal(mark));
        QApplication::sendEvent(chart, &help);
        QCOMPARE(QToolTip::text(), QStringLiteral("2ゲーム目　2024/05/07 9:05\n間違い 3"));
        // Between the marks, nothing.
        const QPointF between = (chart->position(QPointF(1, 0)) + chart->position(QPointF(2, 3))) / 2;
        // Forty pixels below the midpoint between two marks is close to neither mark, so the
        // tooltip is empty.
        QCOMPARE(chart->toolTipAt(between + QPointF(0, 40)), QString());
        // Hides the tooltip so it does not linger into later checks.
        QToolTip::hideText();

        // Sorting by another column and back.
        w.grdNigate->sortByColumn(FrmNigate::NameColumn, Qt::AscendingOrder);
        // Ascending by name brings back the order of names.
        QCOMPARE(column(w, FrmNigate::NameColumn, 59), names);
        w.grdNigate->sortByColumn(FrmNigate::LastDateColumn, Qt::DescendingOrder);
        QCOMPARE(column(w, FrmNigate::NameColumn, 3), (QStringList{names[0], names[2], names[8]}));

        // Everyone: 花子's misses count too, and so do her games.
        w.cboPlayer->setCurrentIndex(w.cboPlayer->findText(QStringLiteral("全員")));
        QCOMPARE(w.cboPlayer->count(), 3);
        QVERIFY(w.lblSummary->text().startsWith(QStringLiteral("通常ゲーム 4回　全問正解 1回")));
        w.grdNigate->sortByColumn(FrmNigate::MissesColumn, Qt::DescendingOrder);
        QCOMPARE(column(w, FrmNigate::NameColumn, 4), (QStringList{names[0], names[2], names[8], names[1]}));
        QCOMPARE(column(w, FrmNigate::MissesColumn, 4), (QStringList{"3", "2", "2", "1"}));
        QCOMPARE(column(w, FrmNigate::LastDateColumn, 1), QStringList{QStringLiteral("2024/04/01")});

        // For the other player alone, circle 9 shows 0, since that player never missed it.
        w.cboPlayer->setCurrentIndex(w.cboPlayer->findText(QStringLiteral("花子")));
        QCOMPARE(column(w, FrmNigate::MissesColumn, 3), (QStringList{"2", "1", "0"}));
        QCOMPARE(w.picMap->toolTipAt(w.picMap->circle(9).center()), names[8] + QStringLiteral(": 0"));
    });
}

void TestNigate::mapAndTableSelectEachOther()
{
    GameFixture game;
    playTwoGames(game);
    game.openRecord([&](FrmNigate &w) {
        // A row picks its circle...
        w.grdNigate->selectRow(1);
        const int id = currentTown(w);
        QVERIFY(id != 0);
        QCOMPARE(w.picMap->selectedTown(), id);
        // ...and a click on a circle picks its row, wherever the sort put it.
        w.grdNigate->sortByColumn(FrmNigate::NameColumn, Qt::DescendingOrder);
        // Sorted by name in descending order, town id k sits at row 59 − k. Town 47 is therefore
        // at row 12, and town 59 would be at row 0.
        QTest::mouseClick(w.picMap, Qt::LeftButton, {}, w.picMap->circle(47).center().toPoint());
        QCOMPARE(w.picMap->selectedTown(), 47);
        QCOMPARE(currentTown(w), 47);
        QCOMPARE(w.grdNigate->currentIndex().row(), 59 - 47);
        // A click beside every circle changes nothing.
        QTest::mouseClick(w.picMap, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(currentTown(w), 47);
    });
}

void TestNigate::exportWritesTheTableAsShown()
{
    GameFixture game;
    QTemporaryDir home;
    // A temporary HOME, with XDG_CONFIG_HOME unset, moves the documents folder under it. The
    // folder must not exist yet, so the export has to create it.
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    playTwoGames(game);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(documents.startsWith(home.path()));
    QVERIFY(!QFileInfo::exists(documents));

    QByteArray expected;
    QString proposed, selected;
    game.fake.messages.clear();
    game.openRecord([&](FrmNigate &w) {
        // Builds the expected CSV from the rows as shown, before the dialog opens.
        expected = Record::missCsv(w.shownRows(), QStringLiteral("たろう"), QStringLiteral("福島県"));
        const auto previous = game.fake.modal.onShow;
        // Drives the modal file dialog. It records the proposed path and the selected part of the
        // name, then presses Enter. If the dialog is still open, it rejects it so the modal loop
        // ends.
        game.fake.modal.onShow = [&](QDialog &dialog) {
            auto *files = qobject_cast<QFileDialog *>(&dialog);
            QVERIFY(files);
            QVERIFY(QTest::qWaitForWindowExposed(files));
            auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            proposed = files->directory().absoluteFilePath(name->text());
            selected = name->selectedText();
            QVERIFY(name->hasFocus());
            // The player presses Enter.
            QTest::keyClick(name, Qt::Key_Return);
            if (files->isVisible())
                files->reject();
        };
        w.cmdExport->click();
        // Restores the previous hook so later dialogs are not driven by this one.
        game.fake.modal.onShow = previous;
    });
    // Restores the environment. XDG_CONFIG_HOME is set again only if it had a value.
    qputenv("HOME", oldHome);
    if (!oldConfig.isEmpty())
        qputenv("XDG_CONFIG_HOME", oldConfig);

    // Whose record, of which prefecture, and the day: a teacher collects one from everyone.
    const QString name = QStringLiteral("苦手分析_たろう_福島県_2024-05-07.csv");
    const QString path = QDir(documents).filePath(name);
    QCOMPARE(proposed, path);
    // The whole proposed name is selected, so typing replaces it.
    QCOMPARE(selected, name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The byte-order mark first: spreadsheet programs take the file for UTF-8 by it.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // After the three mark bytes, the file equals the CSV built from the shown rows.
    QCOMPARE(bytes.mid(3), expected);
    QVERIFY(bytes.mid(3).startsWith(
        QStringLiteral("プレイヤー,都道府県,市区町村,よみ,間違い回数,最後に間違えた日,よくある誤答\r\n"
                       "たろう,福島県,")
            .toUtf8()));
    QCOMPARE(bytes.count("\xEF\xBB\xBF"), 1);
    // Sixty CRLFs: the header and the 59 town rows.
    QCOMPARE(bytes.count("\r\n"), 60);
    // The player is told where the file went.
    QCOMPARE(game.fake.messages.shown.size(), 1);
    const FakeMessageBoxes::Shown told = game.fake.messages.shown.first();
    // The path follows the text after a single carriage return.
    QCOMPARE(told.text, QStringLiteral("次のファイルに書き出しました。\r") + path);
    QCOMPARE(told.icon, MsgIcon::Information);
    QCOMPARE(told.title, QStringLiteral("Zunkera"));
}

void TestNigate::practiceAsksTheMostMissedAndLogsItsEntry()
{
    GameFixture game;
    const QStringList names = game.playPerfectNames();
    playTwoGames(game);
    game.openRecord([](FrmNigate &w) {
        QVERIFY(w.cmdPractice->isEnabled());
        w.cmdPractice->click();
        QVERIFY(!w.isVisible());
    });

    // Practice changes the caption, shows the retry OK button instead of the normal one, hides
    // Label3 and turns the background pink.
    QCOMPARE(game.main.windowTitle(), PracticeCaption);
    QVERIFY(game.main.cmdreTryOk->isVisible());
    QVERIFY(!game.main.cmdOK->isVisible());
    QVERIFY(!game.main.Label3->isVisible());
    QCOMPARE(backColor(game.main.client), Colours::Pink);
    // Three towns were missed, so three questions.
    QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("3"));
    QVERIFY(!game.program.app.QuizIdle);

    QStringList asked;
    QList<int> markers;
    // The second question is answered wrong and the others right.
    for (const QString &answer : {QStringLiteral("right"), QStringLiteral("だて"), QStringLiteral("right")}) {
        asked << game.expected();
        markers << game.visibleMarkers();
        game.answer(answer == QLatin1String("right") ? game.expected() : answer);
    }
    // The towns are asked most-missed first: questions 3, 9, then 1.
    QCOMPARE(asked, (QStringList{names[2], names[8], names[0]}));
    // The asked marker, and the missed one stays.
    QCOMPARE(markers, (QList<int>{1, 1, 2}));
    QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("終"));
    QVERIFY(game.program.app.QuizIdle);
    QCOMPARE(game.modals().count(QStringLiteral("frmSEISEKI")), 3);

    const QString log = game.logText();
    // Takes the log from the player's last entry. The comparison then covers the whole practice
    // entry, down to the closing asterisks.
    const QString entry = log.mid(log.lastIndexOf(QStringLiteral("たろう\t")));
    QCOMPARE(entry, QStringLiteral("たろう\t2024/05/07\t9:05:07\r\n\t  苦手練習\r\n\r\n解 答\t  誤 答\r\n") +
                        Stars + QStringLiteral("\r\n") + names[8] + QStringLiteral("\tだて\r\n\r\n") +
                        QString(48, QLatin1Char(' ')) + QStringLiteral("間違い  1/3\r\n") + Stars);
    // Counted as practice, not as a retry.
    game.openRecord([](FrmNigate &w) {
        // Only the summary's first line is compared: one practice and still no retry.
        QCOMPARE(w.lblSummary->text().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("通常ゲーム 3回　全問正解 1回　リトライ 0回　苦手練習 1回"));
    });
    // What follows is the retry flow: the practice's miss can be retried.
    QVERIFY(game.main.imgRetry2->isVisible());
    // Retrying only the misses asks the town missed in practice.
    game.main.mnuRetryOnly->trigger();
    QCOMPARE(game.expected(), names[8]);
}

void TestNigate::practiceDisabledWithoutMissesAndEscCloses()
{
    GameFixture game;
    game.openRecord([](FrmNigate &w) {
        // Without any game, practice is disabled and the averages show dashes.
        QVERIFY(!w.cmdPractice->isEnabled());
        QCOMPARE(w.lblSummary->text(),
                 QStringLiteral("通常ゲーム 0回　全問正解 0回　リトライ 0回　苦手練習 0回\n"
                                "1ゲームの平均間違い —（直近10ゲーム —）"));
        // The stack shows the no-games label instead of the chart.
        QCOMPARE(w.stkChart->currentWidget(), w.lblNoGames);
        QVERIFY(w.lblNoGames->isVisible() && !w.chtMisses->isVisible());
        QCOMPARE(w.lblNoGames->text(), QStringLiteral("まだ通常ゲームの記録がありません。"));
        QCOMPARE(w.cmdExport->text(), QStringLiteral("書き出し(&E)"));
        QCOMPARE(w.cmdPractice->text(), QStringLiteral("苦手を練習(&P)"));
        QCOMPARE(w.cmdOK->text(), QStringLiteral("戻る"));
        // Escape closes the window, and the main window is back at its start panel with its normal
        // caption.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    });
    QVERIFY(game.main.Frame1->isVisible());
    QCOMPARE(game.main.windowTitle(), QStringLiteral("Zunkera"));
}

void TestNigate::retriesAloneGiveNoChart()
{
    GameFixture game;
    // The log holds this player's retry and the other player's game with no miss.
    game.folder.write(QStringLiteral("Wmiss.rtf"), Rtf::write(retryOnlyLog() + otherPlayersGame({})));
    game.openRecord([](FrmNigate &w) {
        QVERIFY(w.lblSummary->text().startsWith(
            QStringLiteral("通常ゲーム 0回　全問正解 0回　リトライ 1回　苦手練習 0回\n")));
        // A retry alone is not a normal game, so no chart is shown for this player.
        QVERIFY(w.lblNoGames->isVisible() && !w.chtMisses->isVisible());
        // Another player's normal game brings the chart back.
        w.cboPlayer->setCurrentIndex(w.cboPlayer->findText(QStringLiteral("全員")));
        QVERIFY(!w.lblNoGames->isVisible());
    });
}

void TestNigate::opensShowingTheWholeTableAndRemembersItsSize()
{
    GameFixture game;
    playTwoGames(game);
    const QRect available = game.main.screen()->availableGeometry();
    // The fake screen's available height, on which the size checks below rely.
    QCOMPARE(available.height(), 1080);
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TheKestora"));
    QSize first;
    // Left as it opened, it opens as large as the screen allows next time too.
    game.openRecord([&](FrmNigate &w) { first = w.size(); });
    store.sync();
    QVERIFY(!store.contains(QStringLiteral("frmNigate/Width")));
    game.openRecord([&](FrmNigate &w) {
        QCOMPARE(w.size(), first);
        QVERIFY(w.isSizeGripEnabled());
        // The window can be resized by the player.
        QVERIFY(w.minimumSize() != w.maximumSize());
        QVERIFY(available.contains(w.frameGeometry()));
        // Every row and column at once, no scrolling.
        QTableView *table = w.grdNigate;
        QCOMPARE(table->model()->rowCount(), 59);
        // A maximum of zero on both scroll bars means all rows and columns fit.
        QCOMPARE(table->verticalScrollBar()->maximum(), 0);
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        // The fourth column of the last row is inside the viewport.
        QVERIFY(table->viewport()->rect().contains(table->visualRect(table->model()->index(58, 3))));
        // The map and the chart readable beside it.
        QVERIFY(w.picMap->mapRect().width() >= 400);
        QVERIFY(w.chtMisses->height() >= 200);

        // A larger window grows the map, the chart and the table with it.
        const QRectF map = w.picMap->mapRect();
        const QSize chart = w.chtMisses->size(), grid = table->size();
        // QTRY_VERIFY waits for the layout to follow the new size.
        w.resize(first + QSize(300, 0));
        QTRY_VERIFY(w.picMap->mapRect().width() > map.width());
        QVERIFY(table->width() > grid.width());
        QVERIFY(w.chtMisses->width() > chart.width());
        // The player makes it smaller and closes it.
        w.resize(first - QSize(100, 300));
        // Shrinking by 100 × 300 must be accepted, and then the table scrolls.
        QTRY_COMPARE(w.size(), first - QSize(100, 300));
        QVERIFY(table->verticalScrollBar()->maximum() > 0);
    });
    QVERIFY(first.height() > 900);
    // A size the player changed is remembered for the next open.
    game.openRecord([&](FrmNigate &w) { QCOMPARE(w.size(), first - QSize(100, 300)); });

    // A size remembered from a larger screen still opens wholly on this one.
    store.setValue(QStringLiteral("frmNigate/Width"), QStringLiteral("3000"));
    store.setValue(QStringLiteral("frmNigate/Height"), QStringLiteral("2000"));
    store.sync();
    game.openRecord([&](FrmNigate &w) {
        QVERIFY(available.contains(w.frameGeometry()));
        QVERIFY(w.height() > 1000);
    });
}

// Each row gives misses per game, the expected game-number labels and the expected miss-count
// labels. For example, 23 games are labelled every 5 from 1, and a top of 59 misses gives steps of
// 10 up to 60.
void TestNigate::chartLabelsWholeNumbers_data()
{
    QTest::addColumn<QList<int>>("misses");
    QTest::addColumn<QList<int>>("games");  // labelled game numbers
    QTest::addColumn<QList<int>>("counts"); // labelled miss counts

    QTest::newRow("one perfect game") << QList<int>{0} << QList<int>{1} << QList<int>{0, 1};
    QTest::newRow("five games") << QList<int>{0, 3, 7, 2, 1} << QList<int>{1, 2, 3, 4, 5}
                                << QList<int>{0, 2, 4, 6, 8};
    QTest::newRow("ten games, one miss at most")
        << QList<int>(10, 1) << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << QList<int>{0, 1};
    QList<int> many(23, 4);
    many[7] = 59;
    QTest::newRow("23 games, 59 misses once")
        << many << QList<int>{1, 6, 11, 16, 21} << QList<int>{0, 10, 20, 30, 40, 50, 60};
    QTest::newRow("a year of games") << QList<int>(365, 3) << QList<int>{1, 51, 101, 151, 201, 251, 301, 351}
                                     << QList<int>{0, 1, 2, 3};
}

void TestNigate::chartLabelsWholeNumbers()
{
    QFETCH(QList<int>, misses);
    QFETCH(QList<int>, games);
    QFETCH(QList<int>, counts);
    QWidget parent;
    // Builds the chart on a bare parent, without a record window, at a fixed 600 × 250.
    QWidget *view = MissChart::create(&parent);
    auto *chart = qobject_cast<MissChart::View *>(view);
    QVERIFY(chart);
    chart->resize(600, 250);
    QList<MissChart::Game> played;
    for (int m : misses)
        played.append({m, QStringLiteral("2024/05/07")});
    // Shown twice: the second showing replaces the first.
    MissChart::show(view, played);
    MissChart::show(view, played);

    const MissChart::Axis x = chart->xAxis(), y = chart->yAxis();
    QCOMPARE(x.labels, games);
    QCOMPARE(y.labels, counts);
    // Every point inside the plot, the first and the last too.
    QVERIFY(x.min < 1 && x.max > misses.size());
    QVERIFY(y.min < 0 && y.max >= *std::max_element(misses.begin(), misses.end()));
    QCOMPARE(y.title, QStringLiteral("ミスの数"));
    QCOMPARE(chart->points().size(), misses.size());
    QVERIFY(chart->marked());
    QVERIFY(MissChart::View::MarkSize >= 8);

    // Years of games: more marks than room to tell them apart; the line alone.
    MissChart::show(view, QList<MissChart::Game>(5000, played.first()));
    QCOMPARE(chart->points().size(), 5000);
    QVERIFY(!chart->marked());

    // Nothing to show leaves nothing behind.
    MissChart::show(view, {});
    QVERIFY(chart->points().isEmpty());
    QVERIFY(chart->xAxis().labels.isEmpty() && chart->yAxis().labels.isEmpty());
    QCOMPARE(chart->texts().size(), 1);
}

void TestNigate::chartWholeAtEverySize_data()
{
    QTest::addColumn<QSize>("size");
    // Each row is a common screen size less 40 pixels of height.
    QTest::newRow("1366 x 768") << QSize(1366, 728);
    QTest::newRow("1600 x 900") << QSize(1600, 860);
    QTest::newRow("1920 x 1080") << QSize(1920, 1040);
    // Wider only: the map grows and takes the chart's height.
    QTest::newRow("1920 wide, 768 high") << QSize(1920, 728);
}

// What the chart shows: its axis titles whole, the marks of a perfect game
// and of the most missed one inside the plot, and the day the games were played.
void TestNigate::chartWholeAtEverySize()
{
    QFETCH(QSize, size);
    GameFixture game;
    game.playPerfectNames(); // a game without a miss
    playTwoGames(game);
    game.openRecord([&](FrmNigate &w) {
        w.resize(size);
        // The window cannot shrink below its minimum, so the compared size is clamped with
        // expandedTo.
        QTRY_COMPARE(w.size(), size.expandedTo(w.minimumSize()));
        auto *chart = qobject_cast<MissChart::View *>(w.chtMisses);
        QVERIFY(chart);
        QTRY_VERIFY(chart->isVisible() && chart->height() >= 150);
        // Lets the chart lay itself out for its new size before its geometry is read.
        QApplication::processEvents();
        // Laid out for the chart's size.
        const QRectF plot = chart->plotArea();
        QVERIFY(chart->rect().contains(plot.toRect()));
        QVERIFY(!plot.isEmpty());

        // Each text whole, inside the chart, clear of the plot and of the others.
        QStringList texts;
        const QList<std::pair<QString, QRectF>> drawn = chart->texts();
        // Each drawn text must fit the chart, stay clear of the plot and overlap no other text.
        // Pairs with equal text are skipped.
        for (const auto &[text, at] : drawn) {
            texts << text;
            QVERIFY2(QRectF(chart->rect()).contains(at), qPrintable(text));
            QVERIFY2(!at.intersects(plot), qPrintable(text));
            for (const auto &[other, there] : drawn)
                QVERIFY2(other == text || !at.intersects(there), qPrintable(text + " / " + other));
        }
        QVERIFY2(texts.contains(QStringLiteral("ミスの数")), qPrintable(texts.join(QLatin1Char('|'))));
        const QString x = chart->xAxis().title;
        QCOMPARE(x, QStringLiteral("ゲーム（古い順） 2024/05/07"));
        QVERIFY2(texts.contains(x), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(texts.contains(chart->title()), qPrintable(texts.join(QLatin1Char('|'))));

        QCOMPARE(chart->points(), (QList<QPointF>{{1, 0}, {2, 3}, {3, 2}}));
        // The plot is inset by half a mark, so each mark fits wholly inside it.
        const double half = MissChart::View::MarkSize / 2.0;
        for (const QPointF &point : chart->points()) {
            const QPointF at = chart->position(point);
            QVERIFY2(plot.adjusted(half, half, -half, -half).contains(at),
                     qPrintable(QStringLiteral("(%1, %2) at %3, %4 in %5 x %6")
                                    .arg(point.x())
                                    .arg(point.y())
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(plot.width())
                                    .arg(plot.height())));
        }
    });
}

// runOnFakeScreens loads the screen description and runs the test class, returning its result.
int main(int argc, char *argv[])
{
    // A common desktop screen, 1920 x 1080: the record window opens as large as it allows.
    return runOnFakeScreens<TestNigate>("record/desktop-1080.json", argc, argv);
}

#include "tst_nigate.moc"

#include "GameFixture.h"

#include "app/Modules.h"
#include "game/Practice.h"
#include "record/MissCsv.h"
#include "results/RtfWriter.h"
#include "ui/Colours.h"
#include "ui/FrmMain.h"
#include "ui/FrmNigate.h"
#include "ui/FrmSEISEKI.h"
#include "ui/ImageControl.h"
#include "ui/NigateMap.h"
#include "ui/RichTextBox.h"

#include <QAction>
#include <QChartView>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

namespace {

const QString Stars(45, QLatin1Char('*'));

// A normal game of another player in the log: misses of the given names.
QString otherPlayersGame(const QStringList &missed)
{
    QString text =
        QStringLiteral("\n花子\t2024/04/01\t8:00:00\n\t市区町村名問題順次モード  $$$$$\n\n解 答\t  誤 答\n") +
        Stars + QLatin1Char('\n');
    for (const QString &name : missed)
        text += name + QStringLiteral("\tx\n\n");
    return text + QString(48, QLatin1Char(' ')) + QStringLiteral("間違い  %1/59\n").arg(missed.size()) +
           Stars;
}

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
    return current.isValid() ? current.siblingAtColumn(FrmNigate::NameColumn).data(Qt::UserRole + 2).toInt()
                             : 0;
}

// Table names of questions 1 to 59, from the game's own table.
QStringList townNames(GameFixture &game)
{
    QStringList names;
    game.start(0);
    for (int i = 0; i < 59; ++i) {
        names << game.expected();
        game.answer(game.expected());
    }
    game.main.cmdTiikihenkou->click();
    return names;
}

} // namespace

class TestNigate : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void refusedWhileTheQuestionPanelIsShown();
    void unreadableLogGivesTheResultsMessage();
    void tableMapAndFilterAfterTwoGames();
    void mapAndTableSelectEachOther();
    void exportWritesTheTableAsShown();
    void practiceAsksTheMostMissedAndLogsItsEntry();
    void practiceDisabledWithoutMissesAndEscCloses();

  private:
    // Plays two sequential games with misses and goes back to the start panel.
    void playTwoGames(GameFixture &game);
    // Opens the window with F5's handler; `look` acts while it is shown.
    void open(GameFixture &game, const std::function<void(FrmNigate &)> &look);
};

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

void TestNigate::open(GameFixture &game, const std::function<void(FrmNigate &)> &look)
{
    const auto previous = game.fake.modal.onShow;
    bool shown = false;
    game.fake.modal.onShow = [&](QDialog &window) {
        if (auto *nigate = qobject_cast<FrmNigate *>(&window)) {
            shown = true;
            QVERIFY(QTest::qWaitForWindowExposed(nigate));
            look(*nigate);
            if (nigate->isVisible())
                nigate->hide();
        } else {
            previous(window);
        }
    };
    game.main.mnuNigate->trigger();
    game.fake.modal.onShow = previous;
    QVERIFY2(shown, "the window did not open");
}

void TestNigate::initTestCase()
{
    // The chart comes from the module the build put in the program folder.
    Modules::setFolder(QStringLiteral(ZUNKERA_PROGRAM_DIR "/modules"));
}

void TestNigate::refusedWhileTheQuestionPanelIsShown()
{
    GameFixture game;
    QCOMPARE(game.main.mnuNigate->shortcut(), QKeySequence(Qt::Key_F5));
    const QList<QAction *> file = game.main.mnuFile->actions();
    QCOMPARE(file.indexOf(game.main.mnuNigate), file.indexOf(game.main.mnuSeiseki) + 1);

    game.start(0);
    game.answer(QStringLiteral("x"));
    // During the game, and after it with the panel still on screen.
    for (int round = 0; round < 2; ++round) {
        game.fake.messages.clear();
        game.main.mnuNigate->trigger();
        QCOMPARE(game.fake.messages.shown.size(), 1);
        const FakeMessageBoxes::Shown box = game.fake.messages.shown.first();
        QCOMPARE(box.text, QStringLiteral("トライ中は見れません！"));
        QCOMPARE(box.title, QStringLiteral("Zunkera"));
        QCOMPARE(box.icon, MsgIcon::Exclamation);
        QVERIFY(!game.modals().contains(QStringLiteral("frmNigate")));
        game.playNormal();
    }
    game.main.cmdTiikihenkou->click();
    open(game, [](FrmNigate &window) { QCOMPARE(window.windowTitle(), QStringLiteral("苦手分析")); });
}

void TestNigate::unreadableLogGivesTheResultsMessage()
{
    GameFixture game;
    game.folder.write(QStringLiteral("Wmiss.rtf"), "not a rich-text document");
    game.main.mnuSeiseki->trigger();
    game.main.mnuNigate->trigger();
    QCOMPARE(game.fake.messages.shown.size(), 2);
    QCOMPARE(game.messages()[1], game.messages()[0]);
    QCOMPARE(game.fake.messages.shown[1].title, game.fake.messages.shown[0].title);
    QVERIFY(!game.modals().contains(QStringLiteral("frmNigate")));

    game.fake.messages.clear();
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
    const QStringList names = townNames(game);
    playTwoGames(game);
    // Someone else's game is in the log too.
    RichTextBox log;
    log.LoadFile(game.folder.file(QStringLiteral("Wmiss.rtf")));
    game.folder.write(QStringLiteral("Wmiss.rtf"),
                      Rtf::write(log.text() + otherPlayersGame({names[0], names[0], names[1]})));

    open(game, [&](FrmNigate &w) {
        QCOMPARE(w.cboPlayer->currentText(), QStringLiteral("たろう"));
        QCOMPARE(
            w.lblSummary->text(),
            QStringLiteral(
                "通常ゲーム 3回　全問正解 1回　リトライ 0回\n1ゲームの平均間違い 1.7（直近10ゲーム 1.7）"));
        QCOMPARE(w.grdNigate->model()->rowCount(), 59);
        // Most missed first, table order among equals.
        QCOMPARE(column(w, FrmNigate::NameColumn, 4), (QStringList{names[2], names[8], names[0], names[1]}));
        QCOMPARE(column(w, FrmNigate::MissesColumn, 4), (QStringList{"2", "2", "1", "0"}));
        QCOMPARE(column(w, FrmNigate::LastDateColumn, 3), QStringList(3, QStringLiteral("2024/05/07")));
        QCOMPARE(column(w, FrmNigate::AnswerColumn, 4), (QStringList{"x", "x", "x", ""}));
        QCOMPARE(w.picMap->toolTipAt(w.picMap->circle(9).center()), names[8] + QStringLiteral(": 2"));
        QVERIFY(w.picMap->circle(9).width() > w.picMap->circle(1).width());
        QVERIFY(w.picMap->circle(1).width() > w.picMap->circle(2).width());
        QVERIFY(w.cmdPractice->isEnabled());
        // The chart: misses of each normal game in the order played.
        auto *chart = qobject_cast<QChartView *>(w.chtMisses);
        QVERIFY(chart);
        const QList<QAbstractSeries *> series = chart->chart()->series();
        QCOMPARE(series.size(), 1);
        QCOMPARE(static_cast<QLineSeries *>(series[0])->points(), (QList<QPointF>{{1, 0}, {2, 3}, {3, 2}}));

        // Sorting by another column and back.
        w.grdNigate->sortByColumn(FrmNigate::NameColumn, Qt::AscendingOrder);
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

        w.cboPlayer->setCurrentIndex(w.cboPlayer->findText(QStringLiteral("花子")));
        QCOMPARE(column(w, FrmNigate::MissesColumn, 3), (QStringList{"2", "1", "0"}));
        QCOMPARE(w.picMap->toolTipAt(w.picMap->circle(9).center()), names[8] + QStringLiteral(": 0"));
    });
}

void TestNigate::mapAndTableSelectEachOther()
{
    GameFixture game;
    playTwoGames(game);
    open(game, [&](FrmNigate &w) {
        // A row picks its circle...
        w.grdNigate->selectRow(1);
        const int id = currentTown(w);
        QVERIFY(id != 0);
        QCOMPARE(w.picMap->selectedTown(), id);
        // ...and a click on a circle picks its row, wherever the sort put it.
        w.grdNigate->sortByColumn(FrmNigate::NameColumn, Qt::DescendingOrder);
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
    open(game, [&](FrmNigate &w) {
        expected = Record::missCsv(w.shownRows());
        const auto previous = game.fake.modal.onShow;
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
        game.fake.modal.onShow = previous;
    });
    qputenv("HOME", oldHome);
    if (!oldConfig.isEmpty())
        qputenv("XDG_CONFIG_HOME", oldConfig);

    const QString path = QDir(documents).filePath(QStringLiteral("苦手分析.csv"));
    QCOMPARE(proposed, path);
    QCOMPARE(selected, QStringLiteral("苦手分析.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes, expected);
    QVERIFY(
        bytes.startsWith(QStringLiteral("市区町村,間違い回数,最後に間違えた日,よくある誤答\r\n").toUtf8()));
    QCOMPARE(bytes.count("\r\n"), 60);
    QCOMPARE(game.messages(), QStringList());
}

void TestNigate::practiceAsksTheMostMissedAndLogsItsEntry()
{
    GameFixture game;
    const QStringList names = townNames(game);
    playTwoGames(game);
    open(game, [](FrmNigate &w) {
        QVERIFY(w.cmdPractice->isEnabled());
        w.cmdPractice->click();
        QVERIFY(!w.isVisible());
    });

    QCOMPARE(game.main.windowTitle(), PracticeCaption);
    QVERIFY(game.main.cmdreTryOk->isVisible());
    QVERIFY(!game.main.cmdOK->isVisible());
    QVERIFY(!game.main.Label3->isVisible());
    QCOMPARE(backColor(game.main.client), Colours::Pink);
    QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("3"));
    QVERIFY(!game.program.app.QuizIdle);

    QStringList asked;
    QList<int> markers;
    for (const QString &answer : {QStringLiteral("right"), QStringLiteral("だて"), QStringLiteral("right")}) {
        asked << game.expected();
        markers << game.visibleMarkers();
        game.answer(answer == QLatin1String("right") ? game.expected() : answer);
    }
    QCOMPARE(asked, (QStringList{names[2], names[8], names[0]}));
    // The asked marker, and the missed one stays.
    QCOMPARE(markers, (QList<int>{1, 1, 2}));
    QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("終"));
    QVERIFY(game.program.app.QuizIdle);
    QCOMPARE(game.modals().count(QStringLiteral("frmSEISEKI")), 3);

    const QString log = game.logText();
    const QString entry = log.mid(log.lastIndexOf(QStringLiteral("たろう\t")));
    QCOMPARE(entry, QStringLiteral("たろう\t2024/05/07\t9:05:07\r\n\t  苦手練習\r\n\r\n解 答\t  誤 答\r\n") +
                        Stars + QStringLiteral("\r\n") + names[8] + QStringLiteral("\tだて\r\n\r\n") +
                        QString(48, QLatin1Char(' ')) + QStringLiteral("間違い  1/3\r\n") + Stars);
    // What follows is the retry flow: the practice's miss can be retried.
    QVERIFY(game.main.imgRetry2->isVisible());
    game.main.mnuRetryOnly->trigger();
    QCOMPARE(game.expected(), names[8]);
}

void TestNigate::practiceDisabledWithoutMissesAndEscCloses()
{
    GameFixture game;
    open(game, [](FrmNigate &w) {
        QVERIFY(!w.cmdPractice->isEnabled());
        QCOMPARE(w.lblSummary->text(),
                 QStringLiteral(
                     "通常ゲーム 0回　全問正解 0回　リトライ 0回\n1ゲームの平均間違い —（直近10ゲーム —）"));
        QCOMPARE(w.cmdExport->text(), QStringLiteral("書き出し(&E)"));
        QCOMPARE(w.cmdPractice->text(), QStringLiteral("苦手を練習(&P)"));
        QCOMPARE(w.cmdOK->text(), QStringLiteral("戻る"));
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    });
    QVERIFY(game.main.Frame1->isVisible());
    QCOMPARE(game.main.windowTitle(), QStringLiteral("Zunkera"));
}

QTEST_MAIN(TestNigate)
#include "tst_nigate.moc"

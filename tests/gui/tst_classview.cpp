// The class view of the learner's record: 全員 with a shared log, a row per
// player, a row opening that player's record, and the class table and a
// player's record saved as CSV and as pages to print.
#include "GameFixture.h"
#include "PdfReading.h"

#include "record/ClassCsv.h"
#include "results/RtfWriter.h"
#include "ui/ClassView.h"
#include "ui/FrmMain.h"
#include "ui/FrmNigate.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

namespace {

// Each entry built by perfectGame ends with this row of 45 asterisks, so entries placed one after
// another stay separate.
const QString Stars(45, QLatin1Char('*'));

// Reads the three-player log from the test data as UTF-8. If the file cannot be opened, qFatal
// stops the whole test run, not only the current test.
QString fixtureLog()
{
    QFile file(QStringLiteral(ZUNKERA_TEST_DATA "/record/three-players.txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture log");
    return QString::fromUtf8(file.readAll());
}

// One perfect normal game of the given player.
QString perfectGame(const QString &player)
{
    // Builds an entry that starts with a newline and uses bare LF breaks. It has the player, a tab
    // and the time line, then the mode line, then 49 spaces before the score line, then Stars. Two
    // calls joined together therefore give a log of two games.
    return QLatin1Char('\n') + player +
           QStringLiteral("\t2024/04/01\t8:00:00\n\t市区町村名問題順次モード  $$$$$\n") +
           QString(49, QLatin1Char(' ')) + QStringLiteral("59問 全問正解\n") + Stars;
}

// Opens the record over this log; `look` acts while it is shown.
void openRecord(GameFixture &game, const QString &log, const std::function<void(FrmNigate &)> &look)
{
    // The text goes through Rtf::write into Wmiss.rtf in the fixture's folder before the record
    // opens, so the record reads it from disk as it would a real log.
    game.folder.write(QStringLiteral("Wmiss.rtf"), Rtf::write(log));
    game.openRecord(look);
}

// Lists the item texts in index order, so the QCOMPARE on the result also checks their order.
QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Scans the player column of the view's model for an exact match and returns -1 when no row
// matches. After sortByColumn the returned row follows the displayed order, which the sort checks
// rely on.
int rowOf(const ClassView &view, const QString &player)
{
    const QAbstractItemModel *model = view.grdClass->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, ClassView::PlayerColumn).data().toString() == player)
            return row;
    }
    return -1;
}

// Selects 全員 by its text. findText gives -1 when 全員 is absent, which would clear the selection, so
// this is used only on the three-player fixture log.
void chooseEveryone(FrmNigate &w)
{
    w.cboPlayer->setCurrentIndex(w.cboPlayer->findText(QStringLiteral("全員")));
}

} // namespace

// Each test builds its own GameFixture. init and cleanup point HOME at m_home around every test,
// so exports land in a folder the test owns.
class TestClassView : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void everyoneOnlyWithTwoPlayers_data();
    void everyoneOnlyWithTwoPlayers();
    void everyoneShowsTheClassAndARowOpensAPlayer();
    void classTableSavedAsCsvAndPdf();
    void playersRecordSavedAsPdf();

  private:
    // Saves through the export dialog as the player would, pressing Enter on
    // the name proposed; returns the path and what was in the file.
    QByteArray save(GameFixture &game, QPushButton *button, QString *path);

    // Created when the test object is built and removed when it is destroyed, so every test
    // function shares it as HOME.
    QTemporaryDir m_home;
    // HOME and XDG_CONFIG_HOME as they were before init; cleanup puts them back.
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};

void TestClassView::init()
{
    // The export folder is the documents folder of a home of the test's own.
    m_oldHome = qgetenv("HOME");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", m_home.path().toLocal8Bit());
    // With XDG_CONFIG_HOME unset, QStandardPaths looks for user folders under HOME/.config. No
    // such folder exists there, so the documents location falls back to HOME/Documents, which
    // classTableSavedAsCsvAndPdf checks.
    qunsetenv("XDG_CONFIG_HOME");
}

void TestClassView::cleanup()
{
    qputenv("HOME", m_oldHome);
    // XDG_CONFIG_HOME is restored only when it held a value; an empty or unset original leaves it
    // unset.
    if (!m_oldConfig.isEmpty())
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
}

// The onShow hook is swapped only for the length of the click. A QVERIFY failing inside the lambda
// returns from the lambda alone, so save goes on and ends with an empty result.
QByteArray TestClassView::save(GameFixture &game, QPushButton *button, QString *path)
{
    const auto previous = game.fake.modal.onShow;
    game.fake.modal.onShow = [&](QDialog &dialog) {
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        QVERIFY(files);
        QVERIFY(QTest::qWaitForWindowExposed(files));
        // fileNameEdit is the object name of the name field in Qt's own widget-based file dialog.
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        *path = files->directory().absoluteFilePath(name->text());
        QTest::keyClick(name, Qt::Key_Return);
        // If Enter did not close the dialog, rejecting it lets the modal call return. Without the
        // success message, save then returns an empty array.
        if (files->isVisible())
            files->reject();
    };
    // Only this export's messages remain, so the check below needs exactly one: the success text
    // followed by the path.
    game.fake.messages.clear();
    button->click();
    game.fake.modal.onShow = previous;
    // Any other message count or text gives an empty array, so a failed export, or one saved to
    // another path, fails the caller's comparisons. *path is still set.
    if (game.fake.messages.shown.size() != 1 ||
        game.fake.messages.shown[0].text != QStringLiteral("次のファイルに書き出しました。\r") + *path)
        return QByteArray();
    QFile file(*path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fixture's own player is always listed, but 全員 depends on the players found in the log. With
// only 花子 in the log, the list holds two names and still no 全員.
void TestClassView::everyoneOnlyWithTwoPlayers_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<QStringList>("players");

    // たろう plays; everyone is no one else.
    QTest::newRow("the player alone") << perfectGame(QStringLiteral("たろう")) << QStringList{"たろう"};
    QTest::newRow("another player alone")
        << perfectGame(QStringLiteral("花子")) << QStringList{"たろう", "花子"};
    QTest::newRow("two") << perfectGame(QStringLiteral("たろう")) + perfectGame(QStringLiteral("花子"))
                         << QStringList{"たろう", "花子", "全員"};
    QTest::newRow("three") << fixtureLog()
                           << QStringList{"たろう", "佐藤花子", "山田太郎", "鈴木一郎", "全員"};
}

// Whatever the list offers, the record opens on a player's own town table with the class view
// hidden.
void TestClassView::everyoneOnlyWithTwoPlayers()
{
    QFETCH(QString, log);
    QFETCH(QStringList, players);
    GameFixture game;
    openRecord(game, log, [&](FrmNigate &w) {
        QCOMPARE(items(w.cboPlayer), players);
        // A player's own record first, with its town table.
        QVERIFY(w.grdNigate->isVisible());
        QVERIFY(!w.clsView->isVisible());
    });
}

// Choosing 全員 swaps the town table for the class view. Its label gives the player count and the
// selected prefecture.
void TestClassView::everyoneShowsTheClassAndARowOpensAPlayer()
{
    GameFixture game;
    openRecord(game, fixtureLog(), [&](FrmNigate &w) {
        chooseEveryone(w);
        QVERIFY(w.clsView->isVisible());
        QVERIFY(!w.grdNigate->isVisible());
        ClassView &view = *w.clsView;
        QCOMPARE(view.lblClass->text(), QStringLiteral("全員 3人　福島県"));
        const QAbstractItemModel *model = view.grdClass->model();
        QCOMPARE(model->rowCount(), 3);
        // In the order they first played, until a header is clicked.
        QStringList rows;
        for (int row = 0; row < 3; ++row) {
            QStringList cells;
            for (int column = 0; column < ClassView::ColumnCount; ++column)
                cells << model->index(row, column).data().toString();
            rows << cells.join(QStringLiteral(" | "));
        }
        QCOMPARE(
            rows,
            (QStringList{
                QStringLiteral(
                    "佐藤花子 | 12 | 5 | 2024/05/02 | 0.5 | 福島市 5回、町14 2回、町13 2回 | 0/59（0.0%）"),
                QStringLiteral("山田太郎 | 2 | 0 | 2024/05/03 | 2.5 | 伊達市 3回、郡山市 3回、福島市 1回 | "
                               "2/59（3.4%）"),
                QStringLiteral("鈴木一郎 | 1 | 0 | 2024/05/04 | 2.0 | 港区（東京都） 1回、千代田区（東京都） "
                               "1回 | —")}));
        // The header of this column carries the prefecture name, so it follows cboSet.
        QCOMPARE(model->headerData(ClassView::LastSetColumn, Qt::Horizontal).toString(),
                 QStringLiteral("福島県 最後の間違い"));
        // Sorted by the share, those without a game of the prefecture last.
        view.grdClass->sortByColumn(ClassView::LastSetColumn, Qt::DescendingOrder);
        // Descending by share: 2/59 (2 ÷ 59 = 3.39, shown as 3.4%) comes first, 0/59 second, and
        // the row with "—" (no game of the prefecture) last.
        QCOMPARE(rowOf(view, QStringLiteral("山田太郎")), 0);
        QCOMPARE(rowOf(view, QStringLiteral("鈴木一郎")), 2);

        // A click on a row opens that player's record.
        const QModelIndex yamada =
            model->index(rowOf(view, QStringLiteral("山田太郎")), ClassView::AverageColumn);
        // Mouse events of a QAbstractItemView are handled by its viewport, so the click goes
        // there, at the centre of the cell's visual rectangle.
        QTest::mouseClick(view.grdClass->viewport(), Qt::LeftButton, {},
                          view.grdClass->visualRect(yamada).center());
        QCOMPARE(w.cboPlayer->currentText(), QStringLiteral("山田太郎"));
        QVERIFY(w.grdNigate->isVisible());
        QVERIFY(!w.clsView->isVisible());
        // The summary confirms that the chosen player's own record was loaded, not just that the
        // player list changed.
        QVERIFY(w.lblSummary->text().startsWith(
            QStringLiteral("通常ゲーム 2回　全問正解 0回　リトライ 1回　苦手練習 1回")));

        // Arrow keys move along the rows without leaving; Enter opens one.
        chooseEveryone(w);
        QVERIFY(w.clsView->isVisible());
        view.grdClass->setFocus();
        // Starting at row 0, the two Down keys reach row 2 while the class view stays shown and 全員
        // stays chosen.
        view.grdClass->setCurrentIndex(model->index(0, ClassView::PlayerColumn));
        QTest::keyClick(view.grdClass, Qt::Key_Down);
        QTest::keyClick(view.grdClass, Qt::Key_Down);
        QVERIFY(w.clsView->isVisible());
        QCOMPARE(w.cboPlayer->currentText(), QStringLiteral("全員"));
        // The third row's player is read before Return, because opening a record hides the class
        // view.
        const QString third = model->index(2, ClassView::PlayerColumn).data().toString();
        QTest::keyClick(view.grdClass, Qt::Key_Return);
        QCOMPARE(w.cboPlayer->currentText(), third);

        // Another prefecture: the share is of its towns.
        chooseEveryone(w);
        // Selects the set whose item data is "13", which the label then shows as 東京都.
        w.cboSet->setCurrentIndex(w.cboSet->findData(QStringLiteral("13")));
        QCOMPARE(view.lblClass->text(), QStringLiteral("全員 3人　東京都"));
        const int suzuki = rowOf(view, QStringLiteral("鈴木一郎"));
        // The share is now counted over the new prefecture's towns. Town names of the selected
        // prefecture lose the "（東京都）" suffix they carried under 福島県.
        QVERIFY(model->index(suzuki, ClassView::LastSetColumn)
                    .data()
                    .toString()
                    .startsWith(QStringLiteral("2/")));
        QCOMPARE(model->index(suzuki, ClassView::MostMissedColumn).data().toString(),
                 QStringLiteral("港区 1回、千代田区 1回"));
    });
}

void TestClassView::classTableSavedAsCsvAndPdf()
{
    GameFixture game;
    openRecord(game, fixtureLog(), [&](FrmNigate &w) {
        chooseEveryone(w);
        w.clsView->grdClass->sortByColumn(ClassView::GamesColumn, Qt::AscendingOrder);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Holds because init pointed HOME at m_home.
        QVERIFY(documents.startsWith(m_home.path()));

        // The table as shown, a byte-order mark first; the day in the name.
        QString path;
        const QByteArray csv = save(game, w.cmdExport, &path);
        QCOMPARE(path, QDir(documents).filePath(QStringLiteral("クラス成績_福島県_2024-05-07.csv")));
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        // After the three BOM bytes, the file equals classCsv over shownRows, which are the rows
        // in displayed order, for set "07" and its prefecture name.
        QCOMPARE(csv.mid(3),
                 Record::classCsv(w.clsView->shownRows(), QStringLiteral("07"), QStringLiteral("福島県")));
        const QList<QByteArray> lines = csv.mid(3).split('\n');
        // The 5 lines are a header, the three players, and the empty piece after the final '\n'.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[1].startsWith(QStringLiteral("鈴木一郎,福島県,1,").toUtf8()));
        QVERIFY(lines[3].startsWith(QStringLiteral("佐藤花子,福島県,12,").toUtf8()));

        // The page to print: A4, every player on it, in the order shown.
        const QByteArray pdf = save(game, w.cmdPrint, &path);
        QCOMPARE(path, QDir(documents).filePath(QStringLiteral("クラス成績_福島県_2024-05-07.pdf")));
        const QList<QSizeF> sizes = PdfReading::pageSizes(pdf);
        QCOMPARE(sizes.size(), 1);
        QVERIFY(PdfReading::isA4(sizes[0]));
        const QString text = PdfReading::pageTexts(pdf).value(0);
        QVERIFY2(text.startsWith(QStringLiteral("クラス成績 福島県 2024年5月7日 全員 3人 福島県")),
                 qPrintable(text));
        const qsizetype suzuki = text.indexOf(QStringLiteral("鈴木一郎")),
                        yamada = text.indexOf(QStringLiteral("山田太郎")),
                        sato = text.indexOf(QStringLiteral("佐藤花子"));
        // suzuki > 0 holds because the title comes first. The player names then follow the
        // ascending games order set above.
        QVERIFY2(suzuki > 0 && suzuki < yamada && yamada < sato, qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("2/59（3.4%）")), qPrintable(text));
    });
}

void TestClassView::playersRecordSavedAsPdf()
{
    GameFixture game;
    openRecord(game, fixtureLog(), [&](FrmNigate &w) {
        w.cboPlayer->setCurrentIndex(w.cboPlayer->findText(QStringLiteral("山田太郎")));
        QString path;
        const QByteArray pdf = save(game, w.cmdPrint, &path);
        // The proposed name carries the player's name and the prefecture, and ends with the day.
        QVERIFY(path.endsWith(QStringLiteral("/苦手分析_山田太郎_福島県_2024-05-07.pdf")));
        QCOMPARE(PdfReading::pageSizes(pdf).size(), 1);
        QVERIFY(PdfReading::isA4(PdfReading::pageSizes(pdf)[0]));
        const QString text = PdfReading::pageTexts(pdf).value(0);
        for (const QString &seen :
             {QStringLiteral("苦手分析 山田太郎 福島県"), QStringLiteral("通常ゲーム 2回 全問正解 0回"),
              QStringLiteral("1ゲームごとの間違い（通常ゲーム 2回）"), QStringLiteral("伊達市"),
              QStringLiteral("郡山市"), QStringLiteral("福島市")})
            QVERIFY2(text.contains(seen), qPrintable(seen + QStringLiteral(" in: ") + text));
        // Another player's towns are not on it.
        QVERIFY(!text.contains(QStringLiteral("町14")));
    });
}

QTEST_MAIN(TestClassView)
#include "tst_classview.moc"

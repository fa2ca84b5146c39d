// Every prefecture through the main window: the menu, the games of a set
// laid out from the boundary data, the texts, and what is remembered.
#include "GameFixture.h"
#include "atlas/Atlas.h"
#include "data/QuestionSet.h"
#include "game/ChooseSet.h"
#include "ui/FrmMain.h"
#include "ui/ImageControl.h"
#include "ui/MapBox.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {

// The log of a perfect game must end with exactly this run of 45 asterisks, directly after the
// line that reports the result.
const QString Stars(45, QLatin1Char('*'));

// Lays out a set from the atlas under the program directory and returns its town names in layout
// order. It reads that copy rather than the fixture folder, so the truncated atlas in the
// broken-data test does not affect it. Any failure stops the whole run through qFatal with the
// reason, because no comparison means anything without this list.
QStringList townNames(const QString &setId)
{
    QString why;
    const std::optional<Atlas::Layout> layout =
        Atlas::layout(QStringLiteral(ZUNKERA_PROGRAM_DIR "/japan.atlas"), setId, &why);
    if (!layout)
        qFatal("no layout of %s: %s", qPrintable(setId), qPrintable(why));
    QStringList names;
    for (const Atlas::Town &town : layout->towns)
        names << town.name;
    return names;
}

// Triggers the set's menu entry as a click would. QVERIFY2 returns only from this helper, so a
// missing entry records a failure while the calling test goes on.
void choose(GameFixture &game, const QString &setId)
{
    QAction *entry = game.main.prefectureSet(setId);
    QVERIFY2(entry, qPrintable(setId));
    entry->trigger();
}

// The bounds of what is drawn on the answer's cyan ground within a band of rows.
QRect ink(const QImage &picture, int top, int bottom)
{
    // An empty band, or a band drawn entirely in the ground colour, leaves bounds as a null QRect.
    // The row range is clipped to the picture, so bands may be given past its edges.
    QRect bounds;
    for (int y = std::max(0, top); y < std::min(bottom, picture.height()); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // A pixel is ink when it departs from cyan: red above 96, or green or blue below 160.
            // Black text (0,0,0) fails the green test and counts as ink, while (0,255,255) counts
            // as ground.
            if (c.red() > 96 || c.green() < 160 || c.blue() < 160)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

} // namespace

class PrefectureTest : public QObject
{
    Q_OBJECT

private slots:
    // A fresh fixture starts on the specified set, yet its menu entry "07" is the one checked and
    // the label names 福島県.
    void menuHasEveryRegionAndSet()
    {
        GameFixture game;
        QCOMPARE(game.main.mnuPrefecture->title(), QStringLiteral("都道府県(&P)"));
        QStringList regions;
        int entries = 0;
        for (QAction *region : game.main.mnuPrefecture->actions()) {
            regions << region->text();
            // Only the entries inside each region's submenu are counted; the region actions
            // themselves are not, so the eight regions hold 50 sets in total.
            entries += region->menu()->actions().size();
        }
        QCOMPARE(regions, (QStringList{"北海道", "東北", "関東", "中部", "近畿", "中国", "四国", "九州・沖縄"}));
        QCOMPARE(entries, 50);
        QCOMPARE(game.main.mnuPrefecture->actions().first()->menu()->actions().last()->text(),
                 QStringLiteral("北海道（道東）"));
        QVERIFY(game.main.prefectureSet(QStringLiteral("07"))->isChecked());
        QCOMPARE(game.main.lblSet->text(), QStringLiteral("都道府県：福島県"));
        QVERIFY(game.program.app.Set.isSpecified());
    }

    // Choosing set "13" lays out 62 markers at once, before any game starts, and shows no message.
    void tokyoPerfectSequentialGame()
    {
        GameFixture game;
        choose(game, QStringLiteral("13"));
        QVERIFY(game.messages().isEmpty());
        QCOMPARE(game.main.lblSet->text(), QStringLiteral("都道府県：東京都"));
        QVERIFY(game.main.prefectureSet(QStringLiteral("13"))->isChecked());
        QCOMPARE(game.main.scene.markerCount(), 62);
        game.start(0);
        QCOMPARE(game.main.windowTitle(), QStringLiteral("東京都　市区町村名問題順次モード"));
        QVERIFY(!game.main.PicAfurika->picture().isNull());
        QStringList asked;
        // Markers are numbered from 1. After the first name is appended, asked.size() is 1 and the
        // jet must point at ShaAfurika(1). So in sequential mode question n uses marker n.
        while (game.main.vars.QuestionIndex < game.main.vars.QuestionCount) {
            asked << game.expected();
            // The jet flies to the marker of the municipality asked, the only one shown.
            QCOMPARE(game.visibleMarkers(), 1);
            QCOMPARE(game.main.vars.CurrentMarker.pointer(),
                     &game.main.scene.ShaAfurika(asked.size()));
            game.answer(game.expected());
        }
        // Sequential mode asks the towns in exactly the atlas layout order.
        QCOMPARE(asked, townNames(QStringLiteral("13")));
        QCOMPARE(game.modals(), QStringList({"frmTassei"}));
        QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("終"));
        QCOMPARE(game.logText(), QStringLiteral("\r\nたろう\t2024/05/07\t9:05:07\r\n"
                                                "\t東京都　市区町村名問題順次モード  $$$$$\r\n"
                                                "                                                 62問 全問正解\r\n")
                                     + Stars);
    }

    // Random mode still asks the layout's first town first, and it asks every town once.
    void douotoRandomGameWithMissesAndRetry()
    {
        GameFixture game;
        choose(game, QStringLiteral("01d"));
        game.start(1);
        QCOMPARE(game.main.windowTitle(), QStringLiteral("北海道（道東）　市区町村名問題ランダムモード"));
        const QStringList names = townNames(QStringLiteral("01d"));
        QCOMPARE(game.main.vars.QuestionCount, names.size());
        QCOMPARE(game.expected(), names.first());
        QString readingShown;
        // Only the first message shown is recorded, so readingShown holds the reading displayed
        // for the first miss, while that message is still on screen.
        game.fake.messages.onShow = [&](const MessageRequest &) {
            if (readingShown.isEmpty())
                readingShown = game.main.lblReading->text();
        };
        const QString firstMissed = game.expected();
        game.playNormal({1, 5});
        QVERIFY(!readingShown.isEmpty());
        QCOMPARE(game.program.app.Set.reading(game.folder.path(), firstMissed), readingShown);
        QCOMPARE(game.visibleMarkers(), 2);
        // Line endings are normalised so the two fragments can be searched without their
        // surrounding lines.
        const QString log = game.logText().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QVERIFY(log.contains(QStringLiteral("\t北海道（道東）　市区町村名問題ランダムモード  $$$$$\n")));
        QVERIFY(log.contains(QStringLiteral("間違い  2/%1").arg(names.size())));

        // The retry replays only the two missed questions: the counter shows 2, two right answers
        // end with 終, and the title gains two leading spaces and a リトライ suffix.
        QTest::mouseClick(game.main.imgRetry2, Qt::LeftButton);
        QCOMPARE(game.main.windowTitle(), QStringLiteral("  北海道（道東）　市区町村名問題ランダムモードリトライ"));
        QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("2"));
        game.answer(game.expected());
        game.answer(game.expected());
        QCOMPARE(game.main.txtKaisuu->text(), QStringLiteral("終"));
        QVERIFY(game.logText().contains(QStringLiteral("\t  北海道（道東）　市区町村名問題ランダムモードリトライ\r\n")));
    }

    // No set is chosen here, so the specified set is played; a wrong first answer shows the
    // reading of 福島市 while the message is up.
    void specifiedAnswerShowsItsReading()
    {
        GameFixture game;
        game.start(0);
        QString readingShown;
        game.fake.messages.onShow = [&](const MessageRequest &) { readingShown = game.main.lblReading->text(); };
        game.answer(QStringLiteral("x"));
        QCOMPARE(readingShown, QStringLiteral("ふくしまし"));
        QCOMPARE(game.main.lblAnswer->text(), QStringLiteral("福島市　だびした"));
    }

    // Furigana a pupil can read at 100 %, over the middle of the right name
    // and clear of it, for a short reading and for one wider than its name.
    void readingLegibleOverTheName_data()
    {
        // question is 1-based and names the question that is answered wrongly.
        QTest::addColumn<QString>("setId");
        QTest::addColumn<int>("question");
        QTest::newRow("福島市") << "07" << 1;
        QTest::newRow("first of 道東") << "01d" << 1;
        QTest::newRow("third of 沖縄") << "47" << 3;
    }

    void readingLegibleOverTheName()
    {
        QFETCH(QString, setId);
        QFETCH(int, question);
        GameFixture game;
        if (setId != QStringLiteral("07"))
            choose(game, setId);
        game.start(0);
        // QuestionIndex counts from 0. For question 3, the test answers correctly at index 0 and
        // index 1, then stops at index 2 because 2 + 1 < 3 is false.
        while (game.main.vars.QuestionIndex + 1 < question)
            game.answer(game.expected());
        const QString name = game.expected();
        // As the player sees it beside the message of the miss.
        QImage picture;
        // The picture is grabbed while the miss message is showing. The condition skips any
        // message shown before the answer panel and its reading are filled.
        game.fake.messages.onShow = [&](const MessageRequest &) {
            if (game.main.picAnswer->isVisible() && !game.main.lblReading->text().isEmpty())
                picture = game.main.picAnswer->grab().toImage();
        };
        game.answer(QStringLiteral("x"));
        QVERIFY(!picture.isNull());
        // Rows above the name label's top are treated as the reading band, and the rows from there
        // down as the written name.
        const int nameTop = game.main.lblAnswer->y();
        const QRect reading = ink(picture, 0, nameTop);
        const QRect written = ink(picture, nameTop, picture.height());
        // Ink at least 12 pixels tall; the actual height is printed on failure.
        QVERIFY2(reading.height() >= 12, qPrintable(QString::number(reading.height())));
        QVERIFY(reading.bottom() < written.top());
        const int nameWidth = game.main.lblAnswer->fontMetrics().horizontalAdvance(name);
        // The centre is the label's left edge plus half the text advance, which assumes the name
        // is drawn from the label's left.
        const double nameCentre = game.main.lblAnswer->x() + nameWidth / 2.0;
        QVERIFY2(qAbs(reading.center().x() - nameCentre) <= 2,
                 qPrintable(QStringLiteral("%1 %2").arg(reading.center().x()).arg(nameCentre)));
    }

    // After one answer the game is in progress, so choosing "13" is refused with a message. The
    // set, the checked entry, the title without a prefecture and the 59 markers all stay
    // unchanged.
    void refusedDuringAGame()
    {
        GameFixture game;
        game.start(0);
        game.answer(game.expected());
        choose(game, QStringLiteral("13"));
        QCOMPARE(game.messages(), QStringList{QStringLiteral("問題トライ中はモード変更はできません。")});
        QVERIFY(game.program.app.Set.isSpecified());
        QVERIFY(game.main.prefectureSet(QStringLiteral("07"))->isChecked());
        QCOMPARE(game.main.windowTitle(), QStringLiteral("市区町村名問題順次モード"));
        QCOMPARE(game.main.scene.markerCount(), 59);
    }

    // Choosing a set after a finished game hides the game frame and the map picture and shows the
    // start panel again.
    void afterAGameChoosingReturnsToTheStartPanel()
    {
        GameFixture game;
        game.start(0);
        game.playNormal({3});
        choose(game, QStringLiteral("47"));
        QVERIFY(game.main.Frame1->isVisible());
        QVERIFY(!game.main.Frame2->isVisible());
        QVERIFY(!game.main.PicAfurika->isVisible());
        game.start(0);
        QCOMPARE(game.main.windowTitle(), QStringLiteral("沖縄県　市区町村名問題順次モード"));
        QCOMPARE(game.main.vars.QuestionCount, 41);
        // Back to the specified set: its 59 markers, picture and titles.
        choose(game, QStringLiteral("47"));
        game.main.cmdTiikihenkou->click();
        choose(game, QStringLiteral("07"));
        QCOMPARE(game.main.scene.markerCount(), 59);
        QCOMPARE(game.main.scene.ShaAfurika(1).rect(), QRect(6090, 1710, 270, 465));
        game.start(0);
        QCOMPARE(game.main.windowTitle(), QStringLiteral("市区町村名問題順次モード"));
        QCOMPARE(game.main.vars.QuestionCount, 59);
        QCOMPARE(game.main.PicAfurika->picture().size(), QSize(652, 652));
    }

    // A player name containing a slash must still be remembered. Switching to another player, who
    // has nothing remembered, restores the specified set; switching back restores "26".
    void rememberedPerPlayer()
    {
        GameFixture game(QStringLiteral("た/ろう"));
        choose(game, QStringLiteral("26"));
        game.program.app.UserName = QStringLiteral("はなこ");
        restoreQuestionSet(game.main);
        QVERIFY(game.program.app.Set.isSpecified());
        game.program.app.UserName = QStringLiteral("た/ろう");
        restoreQuestionSet(game.main);
        QCOMPARE(game.program.app.Set.id, QStringLiteral("26"));
        QCOMPARE(game.main.lblSet->text(), QStringLiteral("都道府県：京都府"));
        QVERIFY(game.messages().isEmpty());
    }

    void brokenDataNamesThePrefectureAndKeepsTheSet()
    {
        GameFixture game;
        choose(game, QStringLiteral("13"));
        // The intact atlas is read first, so a third of its bytes can be written back as a
        // truncated file.
        QByteArray atlas = game.folder.read(QStringLiteral("japan.atlas"));
        game.main.cmdTiikihenkou->click();
        game.folder.write(QStringLiteral("japan.atlas"), atlas.left(atlas.size() / 3));
        game.fake.messages.clear();
        choose(game, QStringLiteral("46"));
        // Exactly one message is shown. It names the prefecture that failed and asks for another,
        // while the current set stays "13".
        QCOMPARE(game.fake.messages.shown.size(), 1);
        QVERIFY2(game.messages().first().startsWith(QStringLiteral("鹿児島県の地図を表示できません。")),
                 qPrintable(game.messages().first()));
        QVERIFY(game.messages().first().endsWith(QStringLiteral("ほかの都道府県を選んでください。")));
        QCOMPARE(game.program.app.Set.id, QStringLiteral("13"));
        QVERIFY(game.main.prefectureSet(QStringLiteral("13"))->isChecked());
        // The set already laid out still plays.
        game.start(0);
        QCOMPARE(game.main.vars.QuestionCount, 62);
        game.main.cmdTiikihenkou->click();

        // A remembered set that cannot be shown: the game starts with the specified one.
        game.folder.remove(QStringLiteral("japan.atlas"));
        game.fake.messages.clear();
        // The remembered set "13" can no longer be laid out once the atlas is removed, so the
        // restore shows one message naming 東京都 and falls back to the specified set.
        restoreQuestionSet(game.main);
        QCOMPARE(game.fake.messages.shown.size(), 1);
        QVERIFY(game.messages().first().startsWith(QStringLiteral("東京都の地図を表示できません。")));
        QVERIFY(game.program.app.Set.isSpecified());
    }
};

// QTEST_MAIN builds the application object and runs every private slot. The included moc file is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(PrefectureTest)
#include "tst_prefecture.moc"

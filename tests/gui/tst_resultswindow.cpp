/*
 * Checks the results window against its fixed design and its behaviour on the missed-towns log
 * Wmiss.rtf. Each test builds a Fixture: a fresh program folder, fake services, and a Program
 * whose results window is fetched once its folder is set. Log contents are written as RTF from
 * plain text and read back as raw bytes, so a test can prove that viewing or a failed action
 * leaves the file exactly as it was. Errors are read from the fake message service rather than
 * shown, and the window's two views are checked through mirror-image helpers.
 */
#include "FakeServices.h"
#include "TestFolder.h"

#include "app/AppError.h"
#include "app/Program.h"
#include "results/PendingEntries.h"
#include "results/ResultsLog.h"
#include "results/RtfReader.h"
#include "results/RtfWriter.h"
#include "ui/FrmSEISEKI.h"
#include "ui/RichTextBox.h"
#include "ui/Twips.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

// The row of 45 asterisks that opens and closes an entry's miss list.
const QString Stars(45, QLatin1Char('*'));

// Builds one log entry in plain text: a leading newline, the name with a fixed date and time, the
// mode line, the column header, the framed miss line and the 1/59 count. There is no trailing
// newline, so in entry(a) + entry(b) the second entry's leading newline follows straight after the
// first entry's closing stars.
QString entry(const QString &name, const QString &miss)
{
    return QStringLiteral(
               "\n%1\t2024/05/07\t9:05:07\n\t市区町村名問題ランダムモード  $$$$$\n\n解 答\t  誤 答\n")
               .arg(name) +
           Stars + QLatin1Char('\n') + miss + QStringLiteral("\n\n") + QString(48, QLatin1Char(' ')) +
           QStringLiteral("間違い  1/59\n") + Stars;
}

// The window's text uses CR LF line breaks, so expected texts are converted; for example "\nold
// log" becomes "\r\nold log".
QString crLf(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// One run of the program in a fresh program folder, with the results window loaded.
struct Fixture
{
    // Members are built in declaration order, so folder and fake exist before program takes
    // fake.services.
    TestFolder folder;
    FakeServices fake;
    Program program{fake.services};
    FrmSEISEKI *window = nullptr;

    Fixture()
    {
        // The folder is set before the window is first obtained, and failures are expected to name
        // paths inside this test folder.
        program.app.AppFolder = folder.path();
        window = &program.frmSEISEKI();
    }
    QString logPath() const { return folder.file(QStringLiteral("Wmiss.rtf")); }
    // Rtf::write encodes the plain text as RTF; logBytes reads the file back unchanged for byte
    // comparisons.
    void writeLog(const QString &text) const { folder.write(QStringLiteral("Wmiss.rtf"), Rtf::write(text)); }
    QByteArray logBytes() const { return folder.read(QStringLiteral("Wmiss.rtf")); }

    // The current-game view as the end of a game opens it.
    void openCurrentView(const QString &current)
    {
        // Reproduces the state at the end of a game: current entry in Ric2, Ric1 hidden, 累積成績
        // offered and clear withheld, as verifyCurrentView then expects.
        window->Ric2->setText(current);
        window->Ric2->show();
        window->Ric1->hide();
        window->setWindowTitle(QStringLiteral("成績"));
        window->cmdRuikei->show();
        window->cmdCLEAR->hide();
        window->show();
    }
};

void verifyCurrentView(const FrmSEISEKI &w)
{
    QCOMPARE(w.windowTitle(), QStringLiteral("成績"));
    QVERIFY(w.Ric2->isVisible());
    QVERIFY(!w.Ric1->isVisible());
    QVERIFY(w.cmdRuikei->isVisible());
    QVERIFY(!w.cmdCLEAR->isVisible());
}

// The exact opposite of verifyCurrentView in every widget it checks, with its own title.
void verifyCumulativeView(const FrmSEISEKI &w)
{
    QCOMPARE(w.windowTitle(), QStringLiteral("累計成績"));
    QVERIFY(w.Ric1->isVisible());
    QVERIFY(!w.Ric2->isVisible());
    QVERIFY(!w.cmdRuikei->isVisible());
    QVERIFY(w.cmdCLEAR->isVisible());
}

} // namespace

class TestResultsWindow : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void design();
    void placedAtTopAndCentred();
    void cumulativeViewShowsTheLog();
    void cumulativeViewFailure_data();
    void cumulativeViewFailure();
    void clearEmptiesTheLog();
    void clearFailureKeepsTheFile();
    void keptGamesShownAndClearedWithTheLog();
    void returnMarksIdleAndKeepsTheWindow_data();
    void returnMarksIdleAndKeepsTheWindow();
    void closeBoxDoesNotClose();
};

void TestResultsWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<bool>("hidden");
    // Rectangles are in twips. Ric1 and Ric2 share one rectangle, so only one of them can be seen
    // at a time; the two dummy boxes exist but are hidden.
    QTest::newRow("Ric1") << QStringLiteral("Ric1") << QRect(45, 75, 4545, 3945) << false;
    QTest::newRow("Ric2") << QStringLiteral("Ric2") << QRect(45, 75, 4545, 3945) << false;
    QTest::newRow("cmdOK") << QStringLiteral("cmdOK") << QRect(375, 4275, 1080, 495) << false;
    QTest::newRow("cmdCLEAR") << QStringLiteral("cmdCLEAR") << QRect(3450, 4350, 855, 360) << false;
    QTest::newRow("cmdRuikei") << QStringLiteral("cmdRuikei") << QRect(1845, 4275, 1080, 495) << false;
    QTest::newRow("RicSaveDamy") << QStringLiteral("RicSaveDamy") << QRect(930, 4860, 2325, 135) << true;
    QTest::newRow("RicDamy") << QStringLiteral("RicDamy") << QRect(90, 4875, 2130, 150) << true;
}

void TestResultsWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(bool, hidden);
    Fixture f;
    auto *control = f.window->findChild<QWidget *>(name);
    QVERIFY(control);
    // Each rectangle goes through Twips::toPx, so this comparison is made in pixels.
    QCOMPARE(control->geometry(), Twips::toPx(twips));
    QCOMPARE(control->isHidden(), hidden);
}

void TestResultsWindow::design()
{
    Fixture f;
    FrmSEISEKI &w = *f.window;
    QCOMPARE(w.objectName(), QStringLiteral("frmSEISEKI"));
    QCOMPARE(w.windowTitle(), QStringLiteral("成績"));
    QCOMPARE(w.size(), QSize(Twips::toPx(4665), Twips::toPx(5040)));
    // Unequal minimum and maximum sizes mean the window can be resized.
    QVERIFY(w.minimumSize() != w.maximumSize());
    const Qt::WindowFlags flags = w.windowFlags();
    // No close, minimize, maximize or system-menu hints: the title bar offers none of these.
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint)));

    QCOMPARE(w.Ric2->palette().color(QPalette::Base), QColor(192, 255, 192));
    QCOMPARE(w.Ric1->palette().color(QPalette::Base), QColor(255, 255, 255));
    for (const RichTextBox *box : {w.Ric1, w.Ric2}) {
        QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(box->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
        QVERIFY(box->isReadOnly());
    }

    QCOMPARE(w.cmdOK->text(), QStringLiteral("戻る"));
    QVERIFY(w.cmdOK->isDefault());
    QCOMPARE(w.cmdOK->font().pointSizeF(), 12.0);
    QCOMPARE(w.cmdCLEAR->text(), QStringLiteral("clear"));
    QCOMPARE(w.cmdCLEAR->font().pointSizeF(), 11.25);
    QCOMPARE(w.cmdRuikei->text(), QStringLiteral("累積成績"));
    QCOMPARE(w.cmdOK->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));

    // Tab order: cmdOK, cmdCLEAR, Ric1, Ric2, cmdRuikei, RicSaveDamy, RicDamy.
    const QList<QWidget *> order = {w.cmdOK,     w.cmdCLEAR,    w.Ric1,   w.Ric2,
                                    w.cmdRuikei, w.RicSaveDamy, w.RicDamy};
    // Walks the focus chain from cmdOK and keeps only the listed widgets, in the order they are
    // first met, skipping any other widgets. The guard stops the walk after 100 steps if a listed
    // widget never appears.
    QList<QWidget *> chain;
    QWidget *next = w.cmdOK;
    for (int guard = 0; guard < 100 && chain.size() < order.size();
         ++guard, next = next->nextInFocusChain()) {
        if (order.contains(next) && !chain.contains(next))
            chain.append(next);
    }
    QCOMPARE(chain, order);
}

void TestResultsWindow::placedAtTopAndCentred()
{
    Fixture f;
    const QWidget &w = *f.window;
    // 500 twips from the top. Centring means x*2 + frame width equals the screen width within 2
    // px; for example, a 1920 px screen and a 320 px frame give x = 800.
    QCOMPARE(w.y(), Twips::toPx(500));
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    QVERIFY2(qAbs(w.x() * 2 + w.frameGeometry().width() - screenWidth) <= 2,
             qPrintable(QString::number(w.x())));
}

void TestResultsWindow::cumulativeViewShowsTheLog()
{
    Fixture f;
    const QString log = entry(QStringLiteral("太郎"), QStringLiteral("表町\tソボマ")) +
                        entry(QStringLiteral("花子"), QStringLiteral("十日町\t"));
    f.writeLog(log);
    // Captured so the last check can prove that opening the cumulative view never rewrites the
    // log.
    const QByteArray before = f.logBytes();
    f.openCurrentView(QStringLiteral("current entry"));
    verifyCurrentView(*f.window);

    QTest::mouseClick(f.window->cmdRuikei, Qt::LeftButton);
    verifyCumulativeView(*f.window);
    // text() returns CR LF breaks, while toPlainText() returns the same log with plain newlines;
    // Ric2 keeps the current entry.
    QCOMPARE(f.window->Ric1->text(), crLf(log));
    QCOMPARE(f.window->Ric1->toPlainText(), log);
    QCOMPARE(f.window->Ric2->text(), QStringLiteral("current entry"));
    QVERIFY(f.fake.messages.shown.isEmpty());
    QCOMPARE(f.logBytes(), before);
}

void TestResultsWindow::cumulativeViewFailure_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("folder in its place") << QStringLiteral("folder");
    QTest::newRow("not RTF") << QStringLiteral("not RTF");
}

void TestResultsWindow::cumulativeViewFailure()
{
    QFETCH(QString, kind);
    Fixture f;
    // A first successful load fills Ric1, so the failing click must be seen to empty it.
    f.writeLog(QStringLiteral("\nold log"));
    f.window->enterCumulativeView();
    QCOMPARE(f.window->Ric1->text(), QStringLiteral("\r\nold log"));

    QString expected;
    if (kind == QLatin1String("missing")) {
        // Each kind breaks the log in one way and predicts the exact message that failure
        // produces.
        f.folder.remove(QStringLiteral("Wmiss.rtf"));
        expected = Errors::fileNotFound(f.logPath()).description();
    } else if (kind == QLatin1String("folder")) {
        f.folder.remove(QStringLiteral("Wmiss.rtf"));
        QVERIFY(QDir().mkdir(f.logPath()));
        expected = ResultsLog::notRegular(f.logPath()).description();
    } else {
        f.folder.write(QStringLiteral("Wmiss.rtf"), "a plain text log\r\n");
        expected = Rtf::notRtf(f.logPath()).description();
    }
    // Captured after breaking the log, so the failing click must leave whatever is there
    // untouched.
    const QByteArray before = f.logBytes();

    f.openCurrentView(QStringLiteral("current entry"));
    QTest::mouseClick(f.window->cmdRuikei, Qt::LeftButton);
    // Exactly one message, carrying the program's title, and the window stays in the current view.
    QCOMPARE(f.fake.messages.texts(), QStringList{expected});
    QCOMPARE(f.fake.messages.shown.first().title, QStringLiteral("Zunkera"));
    QCOMPARE(f.window->Ric1->text(), QString());
    verifyCurrentView(*f.window);
    QCOMPARE(f.logBytes(), before);

    // Called directly, as the menu item does, it fails to its caller.
    QVERIFY_THROWS_EXCEPTION(AppError, f.window->enterCumulativeView());
    verifyCurrentView(*f.window);
}

void TestResultsWindow::clearEmptiesTheLog()
{
    Fixture f;
    f.writeLog(entry(QStringLiteral("太郎"), QStringLiteral("表町\t")));
    const QByteArray history = f.logBytes();
    f.openCurrentView(QStringLiteral("current entry"));
    QTest::mouseClick(f.window->cmdRuikei, Qt::LeftButton);

    QTest::mouseClick(f.window->cmdCLEAR, Qt::LeftButton);
    QVERIFY(f.fake.messages.shown.isEmpty());
    QCOMPARE(f.window->Ric1->text(), QString());
    QCOMPARE(f.window->Ric1->toPlainText(), QString());
    verifyCumulativeView(*f.window);
    // After a clear, the log equals the empty log shipped in assets byte for byte, and the backup
    // holds the bytes from before the clear.
    QFile emptyLog(QStringLiteral(ZUNKERA_SOURCE_DIR "/assets/Wmiss.rtf"));
    QVERIFY(emptyLog.open(QIODevice::ReadOnly));
    const QByteArray empty = emptyLog.readAll();
    QCOMPARE(f.logBytes(), empty);
    const QString backup = QStringLiteral("Wmiss.rtf.bak");
    QCOMPARE(f.folder.read(backup), history);

    // Reopening the cumulative view after a clear shows nothing.
    f.window->enterCumulativeView();
    QCOMPARE(f.window->Ric1->text(), QString());

    // A second click on the empty log keeps the history it backed up.
    QTest::mouseClick(f.window->cmdCLEAR, Qt::LeftButton);
    QCOMPARE(f.folder.read(backup), history);
    // A log with entries again replaces the older backup.
    f.writeLog(entry(QStringLiteral("花子"), QStringLiteral("裏町\t")));
    const QByteArray newer = f.logBytes();
    QTest::mouseClick(f.window->cmdCLEAR, Qt::LeftButton);
    QVERIFY(f.fake.messages.shown.isEmpty());
    // The backup now holds the second history, not the first.
    QCOMPARE(f.folder.read(backup), newer);
    QCOMPARE(f.logBytes(), empty);
}

void TestResultsWindow::clearFailureKeepsTheFile()
{
    Fixture f;
    f.writeLog(entry(QStringLiteral("太郎"), QStringLiteral("表町\t")));
    const QByteArray before = f.logBytes();
    f.window->enterCumulativeView();
    f.window->show();
    // A read-only log makes the write fail with EACCES, and the message quotes strerror's text for
    // it. Ric1 is still emptied, but the file keeps its bytes.
    QVERIFY(QFile::setPermissions(f.logPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    QTest::mouseClick(f.window->cmdCLEAR, Qt::LeftButton);
    QCOMPARE(
        f.fake.messages.texts(),
        QStringList{Errors::fileAccess(f.logPath(), QString::fromLocal8Bit(strerror(EACCES))).description()});
    QCOMPARE(f.window->Ric1->text(), QString());
    verifyCumulativeView(*f.window);
    QCOMPARE(f.logBytes(), before);
}

// Games kept while the log could not take them follow it, each marked; a
// clear takes them into the backup with the rest, so they do not come back.
// One the log already holds (its copy was killed before forgetting it) is
// not shown twice.
void TestResultsWindow::keptGamesShownAndClearedWithTheLog()
{
    Fixture f;
    f.program.app.UserName = QStringLiteral("太郎");
    const QString inLog = crLf(entry(QStringLiteral("太郎"), QStringLiteral("表町\t")));
    const QString kept = crLf(entry(QStringLiteral("太郎"), QStringLiteral("裏町\tうらまち")));
    f.writeLog(inLog);
    // Pending games are kept per log path and user name, so 花子 has none of 太郎's.
    const PendingEntries pending(f.logPath(), QStringLiteral("太郎"));
    pending.add(inLog);
    pending.add(kept);
    QVERIFY(!PendingEntries(f.logPath(), QStringLiteral("花子")).any());

    f.window->enterCumulativeView();
    // The log is shown first, then only the kept game (inLog is already in the log, so it is not
    // shown twice), then a CR LF and the not-in-log mark.
    QCOMPARE(f.window->Ric1->text(), inLog + kept + QStringLiteral("\r\n") + PendingEntries::notInLogMark());
    QCOMPARE(f.fake.messages.texts(), QStringList());

    f.window->show();
    QTest::mouseClick(f.window->cmdCLEAR, Qt::LeftButton);
    QCOMPARE(f.fake.messages.texts(), QStringList());
    // The backup holds the log joined with the kept game, read with CR LF breaks, and no pending
    // game remains.
    QCOMPARE(Rtf::plainText(f.folder.read(QStringLiteral("Wmiss.rtf.bak")), Rtf::LineBreak::CrLf),
             inLog + kept);
    QCOMPARE(Rtf::plainText(f.logBytes()), QString());
    QVERIFY(!pending.any());
    f.window->enterCumulativeView();
    QCOMPARE(f.window->Ric1->text(), QString());
}

void TestResultsWindow::returnMarksIdleAndKeepsTheWindow_data()
{
    QTest::addColumn<bool>("cumulative");
    // Zero stands for a click on cmdOK; any other value is a key typed into the window.
    QTest::addColumn<int>("key"); // 0: a click on 戻る
    QTest::newRow("current view, click") << false << 0;
    QTest::newRow("cumulative view, click") << true << 0;
    QTest::newRow("current view, Enter") << false << int(Qt::Key_Return);
    QTest::newRow("current view, Esc") << false << int(Qt::Key_Escape);
    QTest::newRow("cumulative view, Esc") << true << int(Qt::Key_Escape);
}

void TestResultsWindow::returnMarksIdleAndKeepsTheWindow()
{
    QFETCH(bool, cumulative);
    QFETCH(int, key);
    Fixture f;
    f.writeLog(QStringLiteral("\nlog"));
    f.program.app.QuizIdle = false;
    if (cumulative)
        f.window->enterCumulativeView();
    f.window->Ric2->setText(QStringLiteral("current entry"));

    bool shownModally = false;
    // Runs while the window is shown modally: it records visibility, then clicks or types, which
    // is expected to end the modal show.
    f.fake.modal.onShow = [&](QDialog &window) {
        shownModally = window.isVisible();
        if (key)
            QTest::keyClick(&window, Qt::Key(key));
        else
            QTest::mouseClick(f.window->cmdOK, Qt::LeftButton);
    };
    f.fake.services.modal.showModal(*f.window);
    QVERIFY(shownModally);
    QVERIFY(f.program.app.QuizIdle);
    QVERIFY(f.window->isHidden());
    // The window is hidden but still loaded, with both text boxes keeping their contents.
    QVERIFY(f.program.isFrmSEISEKILoaded());
    QCOMPARE(f.window->Ric2->text(), QStringLiteral("current entry"));
    QCOMPARE(f.window->Ric1->text(), cumulative ? QStringLiteral("\r\nlog") : QString());
}

void TestResultsWindow::closeBoxDoesNotClose()
{
    Fixture f;
    f.program.app.QuizIdle = false;
    f.openCurrentView(QStringLiteral("x"));
    // close() returning false means the close was refused, and unlike 戻る it leaves QuizIdle false.
    QVERIFY(!f.window->close());
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.program.app.QuizIdle);
}

QTEST_MAIN(TestResultsWindow)
#include "tst_resultswindow.moc"

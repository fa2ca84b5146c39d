// The program folder, the error trap, the 16-bit arithmetic and the 1-based arrays.
#include "FakeServices.h"

#include "app/AppError.h"
#include "app/Int16.h"
#include "app/Slots.h"
#include "app/Trap.h"
#include "app/modJapan.h"

#include "FailureOf.h"

#include <QDir>
#include <QtTest>

#include <stdexcept>

namespace {

// Texts the overflow and index errors are expected to carry, compared with what failureOf and the
// fake message boxes report.
const QString Overflow = QStringLiteral("オーバーフローしました。");
const QString OutOfRange = QStringLiteral("インデックスが有効範囲にありません。");

} // namespace

// Each slot checks one helper by its observable result or by the error text it raises.
class TestAppBasics : public QObject
{
    Q_OBJECT

private slots:
    void programFolder_data();
    void programFolder();

    void trapShowsTheDescriptionAndKeepsWhatWasDone();
    void trapWithoutFailureShowsNothing();
    void trapOfACalleeDoesNotStopItsCaller();
    void trapReportsOtherExceptionsToo();
    void silentTrapShowsNothing();

    void add16_data();
    void add16();
    void incrementOverflows();
    void roundToInt16_data();
    void roundToInt16();

    void slotsBounds_data();
    void slotsBounds();
    void emptyObjectReferenceFails();
};

void TestAppBasics::programFolder_data()
{
    QTest::addColumn<QString>("workingDirectory");
    QTest::addColumn<QString>("folder");
    // Trailing separators are trimmed, but the root stays "/" instead of becoming empty.
    QTest::newRow("plain") << "/a/b" << "/a/b";
    QTest::newRow("trailing separator") << "/a/b/" << "/a/b";
    QTest::newRow("several trailing separators") << "/a/b//" << "/a/b";
    QTest::newRow("root keeps its separator") << "/" << "/";
    QTest::newRow("japanese and spaces") << "/home/太郎/my game/" << "/home/太郎/my game";
}

void TestAppBasics::programFolder()
{
    QFETCH(QString, workingDirectory);
    QFETCH(QString, folder);
    // In the system's own separators, as the player knows the folder.
    QCOMPARE(modJapan::programFolder(workingDirectory), QDir::toNativeSeparators(folder));
}

void TestAppBasics::trapShowsTheDescriptionAndKeepsWhatWasDone()
{
    FakeServices fake;
    QStringList done;
    // trap runs the lambda and catches the AppError. It shows the error's text once in a box
    // titled Zunkera, with only OK and no icon, and what ran before the throw keeps its effect.
    trap(fake.services, nullptr, [&] {
        done << "first";
        throw AppError(QStringLiteral("ファイル '/x/kestoradaze.mdb' が見つかりません。"));
        done << "never";
    });
    QCOMPARE(done, QStringList{"first"});
    QCOMPARE(fake.messages.shown.size(), 1);
    const FakeMessageBoxes::Shown &box = fake.messages.shown.first();
    QCOMPARE(box.text, QStringLiteral("ファイル '/x/kestoradaze.mdb' が見つかりません。"));
    QCOMPARE(box.title, QStringLiteral("Zunkera"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::None);
}

void TestAppBasics::trapWithoutFailureShowsNothing()
{
    FakeServices fake;
    bool ran = false;
    trap(fake.services, nullptr, [&] { ran = true; });
    QVERIFY(ran);
    QVERIFY(fake.messages.shown.isEmpty());
}

void TestAppBasics::trapOfACalleeDoesNotStopItsCaller()
{
    FakeServices fake;
    QStringList done;
    // The inner trap reports its own overflow and returns, so the outer lambda goes on until index
    // 60 of a 59-slot array throws; the two messages come in that order.
    trap(fake.services, nullptr, [&] {
        trap(fake.services, nullptr, [&] {
            done << "inner";
            throw Errors::overflow();
        });
        done << "outer goes on";
        Slots<int, 59> array;
        array(60) = 1;
        done << "never";
    });
    QCOMPARE(done, (QStringList{"inner", "outer goes on"}));
    QCOMPARE(fake.messages.texts(), (QStringList{Overflow, OutOfRange}));
}

void TestAppBasics::trapReportsOtherExceptionsToo()
{
    FakeServices fake;
    // An exception that is no AppError is shown by its what() text, under the same title.
    trap(fake.services, nullptr, [] { throw std::runtime_error("disk gone"); });
    QCOMPARE(fake.messages.texts(), QStringList{"disk gone"});
    QCOMPARE(fake.messages.shown.first().title, QStringLiteral("Zunkera"));
}

void TestAppBasics::silentTrapShowsNothing()
{
    FakeServices fake;
    QStringList done;
    // trapSilently swallows both an AppError and a std::runtime_error without opening a box.
    trapSilently([&] {
        done << "first";
        throw Errors::objectNotSet();
        done << "never";
    });
    trapSilently([] { throw std::runtime_error("also swallowed"); });
    QCOMPARE(done, QStringList{"first"});
    QVERIFY(fake.messages.shown.isEmpty());
}

void TestAppBasics::add16_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("overflows");
    QTest::newRow("ordinary") << 100 << -20 << false;
    // 32747 + 20 is exactly 32767 and -32748 - 20 exactly -32768, the Int16 limits, so both
    // succeed; one step further fails.
    QTest::newRow("to the maximum") << 32747 << 20 << false;
    QTest::newRow("past the maximum") << 32767 << 1 << true;
    QTest::newRow("to the minimum") << -32748 << -20 << false;
    QTest::newRow("past the minimum") << -32768 << -1 << true;
    // Here b alone lies outside the 16-bit range.
    QTest::newRow("far past") << 0 << 70000 << true;
}

void TestAppBasics::add16()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, overflows);
    Int16 sum = 0;
    // failureOf gives a null string when the call throws nothing, and otherwise the error's text.
    const QString failure = failureOf([&] { sum = ::add16(static_cast<Int16>(a), b); });
    if (overflows) {
        QCOMPARE(failure, Overflow);
    } else {
        QVERIFY2(failure.isNull(), qPrintable(failure));
        // Without an overflow the sum equals plain int addition.
        QCOMPARE(int(sum), a + b);
    }
}

void TestAppBasics::incrementOverflows()
{
    Int16 counter = 32766;
    increment(counter);
    QCOMPARE(counter, Int16(32767));
    // The failing increment leaves the counter at 32767 instead of wrapping it.
    QCOMPARE(failureOf([&] { increment(counter); }), Overflow);
    QCOMPARE(counter, Int16(32767));
}

void TestAppBasics::roundToInt16_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::addColumn<bool>("overflows");
    // Halves go to the even neighbour: 0.5 to 0, 1.5 and 2.5 to 2, and likewise below zero.
    QTest::newRow("0.5") << 0.5 << 0 << false;
    QTest::newRow("1.5") << 1.5 << 2 << false;
    QTest::newRow("2.5") << 2.5 << 2 << false;
    QTest::newRow("-0.5") << -0.5 << 0 << false;
    QTest::newRow("-1.5") << -1.5 << -2 << false;
    QTest::newRow("-2.5") << -2.5 << -2 << false;
    QTest::newRow("just above a half") << 0.5000001 << 1 << false;
    QTest::newRow("just below a half") << 2.4999999 << 2 << false;
    QTest::newRow("maximum") << 32767.4 << 32767 << false;
    // 32767.5 rounds to the even 32768, which is outside Int16, so it fails; -32768.5 rounds to
    // the even -32768 and stays in.
    QTest::newRow("maximum's half rounds up out") << 32767.5 << 0 << true;
    QTest::newRow("minimum's half rounds to even inside") << -32768.5 << -32768 << false;
    QTest::newRow("below the minimum") << -32769.5 << 0 << true;
    QTest::newRow("far out") << 1e9 << 0 << true;
    // Infinity and NaN have no integer value and are reported as the same overflow.
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0 << true;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0 << true;
}

void TestAppBasics::roundToInt16()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QFETCH(bool, overflows);
    Int16 result = 0;
    const QString failure = failureOf([&] { result = ::roundToInt16(value); });
    if (overflows) {
        QCOMPARE(failure, Overflow);
    } else {
        QVERIFY2(failure.isNull(), qPrintable(failure));
        QCOMPARE(int(result), rounded);
    }
}

void TestAppBasics::slotsBounds_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("valid");
    // Valid indexes are 1 to 59: 0, 60 and -1 fail with OutOfRange, both when writing and when
    // reading through const.
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("59") << 59 << true;
    QTest::newRow("60") << 60 << false;
    QTest::newRow("-1") << -1 << false;
}

void TestAppBasics::slotsBounds()
{
    QFETCH(int, index);
    QFETCH(bool, valid);
    Slots<QString, 59> array;
    const Slots<QString, 59> &readOnly = array;
    const QString writing = failureOf([&] { array(index) = QStringLiteral("x"); });
    // The read value is discarded; only whether the access throws matters.
    const QString reading = failureOf([&] { (void)readOnly(index); });
    if (valid) {
        QVERIFY(writing.isNull());
        QVERIFY(reading.isNull());
        // The value written through the non-const access is read back through the const one.
        QCOMPARE(readOnly(index), QStringLiteral("x"));
    } else {
        QCOMPARE(writing, OutOfRange);
        QCOMPARE(reading, OutOfRange);
    }
}

void TestAppBasics::emptyObjectReferenceFails()
{
    struct Thing
    {
        int value = 7;
    } thing;
    ObjRef<Thing> ref;
    const QString notSet = QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。");
    // Dereferencing an unset ObjRef by -> or * throws the not-set error. After assignment it
    // reaches the object, and clear makes it unset again.
    QCOMPARE(failureOf([&] { (void)ref->value; }), notSet);
    ref = &thing;
    QCOMPARE(ref->value, 7);
    ref.clear();
    QCOMPARE(failureOf([&] { (void)*ref; }), notSet);
}

QTEST_GUILESS_MAIN(TestAppBasics)
#include "tst_appbasics.moc"

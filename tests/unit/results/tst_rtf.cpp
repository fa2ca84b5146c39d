/*
 * Tests the RTF reader, the RTF writer and the Shift-JIS code page table as data-driven Qt Test
 * slots. Most slots compare what Rtf::write produces, or what Rtf::plainText reads from hand-built
 * bodies and fixture files, with expected strings. The helpers above the class rebuild the
 * writer's prolog, load fixtures and build sample results logs. Failure rows check three things:
 * the failure code from Rtf::read, the empty optional from plainText, and the Japanese message of
 * the AppError that Rtf::readFile throws. shiftJisIsCp932 compares the table pair by pair with the
 * system's own CP932, through Win32 or iconv.
 */
#include "results/RtfCodePage.h"
#include "results/RtfReader.h"
#include "results/RtfWriter.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

// The bytes writerFormat expects at the end of each written document: a paragraph mark, a line
// feed, the closing brace and a line feed. The paragraph mark is the one the reader drops again
// (see finalParagraphMark).
const QByteArray Footer = QByteArrayLiteral("\\par\n}\n");

QByteArray header()
{
    // The "empty" row of writerFormat expects an empty body, so the empty document is exactly the
    // prolog plus Footer. Chopping the Footer off leaves the prolog that precedes every body.
    return Rtf::write(QString()).chopped(Footer.size());
}

QByteArray fixture(const QString &name)
{
    // ZUNKERA_TEST_DATA is a string literal joined at compile time. qFatal stops the whole run
    // rather than failing only the one test.
    QFile file(QStringLiteral(ZUNKERA_TEST_DATA "/rtf/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

QString read(const QByteArray &document)
{
    // A document the reader rejects comes back as a marker string, so QCOMPARE reports it as a
    // visible mismatch instead of dereferencing an empty optional.
    return Rtf::plainText(document).value_or(QStringLiteral("<not RTF>"));
}

// A results log of entries with misses, as the game writes it.
QString sampleLog(int entries)
{
    QString log;
    for (int i = 0; i < entries; ++i) {
        // Each entry begins with a line break and ends on the star line without one, so
        // consecutive entries put each star line directly before the next entry's leading break.
        log += QStringLiteral("\n山田太郎\t2024/05/07\t9:05:07\n\t市区町村名問題ランダムモード  $$$$$\n\n"
                              "解 答\t  誤 答\n") +
               QString(45, QLatin1Char('*')) + QStringLiteral("\n表町\tソボマ\n\n") +
               QString(48, QLatin1Char(' ')) + QStringLiteral("間違い  1/59\n") +
               QString(45, QLatin1Char('*'));
    }
    return log;
}

} // namespace

class TestRtf : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void writerFormat_data();
    void writerFormat();
    void writerTakesCrLfAndCrAsLineBreaks();
    void emptyLogAssetIsTheEmptyDocument();
    void shiftJisFallbacksAloneGiveTheText_data();
    void shiftJisFallbacksAloneGiveTheText();
    void legacyControlLog();
    void legacyRawLog();
    void legacyTrailBytes_data();
    void legacyTrailBytes();
    void wordProcessorDocument();
    void codePages_data();
    void codePages();
    void finalParagraphMark_data();
    void finalParagraphMark();
    void malformed_data();
    void malformed();
    void garbageNeverCrashes();
    void unreadable_data();
    void unreadable();
    void sectionBreaks_data();
    void sectionBreaks();
    void legacyPageBreaksThroughAnAppend();
    void shiftJisIsCp932();
    void notRtfFailsNamingTheFile();
};

// Rows aim at what the writer must escape or encode: RTF syntax characters inside the text,
// Shift-JIS pairs whose trail byte is 0x5C, 0x7B or 0x7D, characters outside Shift-JIS and outside
// the BMP, a lone surrogate, C0 controls, NUL and DEL.
void TestRtf::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one break") << QStringLiteral("\n");
    QTest::newRow("only breaks") << QStringLiteral("\n\n\n");
    QTest::newRow("no break") << QStringLiteral("abc");
    QTest::newRow("trailing break") << QStringLiteral("abc\n");
    QTest::newRow("two trailing breaks") << QStringLiteral("abc\n\n");
    QTest::newRow("leading break") << QStringLiteral("\nabc");
    QTest::newRow("tabs") << QStringLiteral("\ta\t\tb\t");
    QTest::newRow("braces and backslashes") << QStringLiteral("{}\\ \\par {\\rtf1 x} \\'41 \\u65 }{");
    QTest::newRow("spaces around breaks") << QStringLiteral("  a \n b  \n  ");
    QTest::newRow("digits and hyphens after words") << QStringLiteral("\n123\n-5\t-\t7");
    QTest::newRow("japanese") << QStringLiteral(
        "山田太郎\t2024/05/07\t9:05:07\n\t市区町村名問題ランダムモード  $$$$$");
    QTest::newRow("shift-jis trail bytes 5c 7b 7d") << QStringLiteral("表ソボマ十予能ア");
    QTest::newRow("half-width katakana") << QStringLiteral("ｱｲｳｴｵﾞ");
    QTest::newRow("not in shift-jis") << QStringLiteral("é€¥〜😀Ω");
    QTest::newRow("outside the BMP") << QStringLiteral("a😀b\n𠮷野家\n");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("x");
    QTest::newRow("control characters")
        << QStringLiteral("a") + QChar(1) + QChar(0x1F) + QChar(0x7F) + QChar(0) + QStringLiteral("b");
    QTest::newRow("special spaces") << QStringLiteral("\u00A0\u3000\uFEFF\uFFFD\u2028");
    QTest::newRow("results log") << sampleLog(3);
    QString longText;
    // 20000 segments, each with braces, a backslash and a surrogate pair. A line break is added
    // when i is a multiple of 7 (0, 7, 14, …), which is 2858 breaks.
    for (int i = 0; i < 20000; ++i)
        longText += QStringLiteral("行%1\t{x}\\😀 ").arg(i) + (i % 7 == 0 ? QStringLiteral("\n") : QString());
    QTest::newRow("very long") << longText;
}

void TestRtf::roundTrip()
{
    QFETCH(QString, text);
    const QByteArray document = Rtf::write(text);
    // Every byte must be ASCII, so any other character has to reach the document as an escape.
    for (const char byte : document)
        QVERIFY2(uchar(byte) < 0x80, "the writer writes 7-bit RTF only");
    // The read must give back exactly the text that was written, including leading and trailing
    // breaks and spaces.
    QCOMPARE(read(document), text);
    // With LineBreak::CrLf every line break comes out as CR LF. The copy of text is changed, not
    // the fetched value.
    QCOMPARE(Rtf::plainText(document, Rtf::LineBreak::CrLf),
             QString(text).replace(u'\n', QStringLiteral("\r\n")));
}

// Each body is the exact bytes between the prolog and Footer. A letter right after the prolog
// needs a space to end the previous control word, so "abc" becomes " abc". For "\n x" the body
// holds the delimiter space and then the text's own space. Symbols such as '$' and '*' need no
// delimiter.
void TestRtf::writerFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("letters need a delimiter") << QStringLiteral("abc") << QByteArray(" abc");
    QTest::newRow("trailing break") << QStringLiteral("abc\n") << QByteArray(" abc\\par");
    QTest::newRow("space after a word") << QStringLiteral("\n x") << QByteArray("\\par  x");
    QTest::newRow("symbols need none") << QStringLiteral("$a\n*") << QByteArray("$a\\par*");
    QTest::newRow("escapes") << QStringLiteral("\\{}") << QByteArray("\\\\\\{\\}");
    QTest::newRow("tab") << QStringLiteral("\tb") << QByteArray("\\tab b");
    QTest::newRow("two-byte fallback") << QStringLiteral("あ") << QByteArray("\\uc2\\u12354\\'82\\'a0");
    // 表 is U+8868 = 34920; RTF takes a signed 16-bit value, so 34920 − 65536 = −30616. Its trail
    // byte 0x5C is written as \'5c, not as a raw backslash.
    QTest::newRow("trail byte 5c as hex") << QStringLiteral("表") << QByteArray("\\uc2\\u-30616\\'95\\'5c");
    QTest::newRow("one-byte fallback") << QStringLiteral("ｱ") << QByteArray("\\u-143\\'b1");
    QTest::newRow("count switches back")
        << QStringLiteral("あｱ") << QByteArray("\\uc2\\u12354\\'82\\'a0\\uc1\\u-143\\'b1");
    QTest::newRow("no shift-jis") << QStringLiteral("é") << QByteArray("\\u233?");
    // U+1F600 is written as its two surrogates, D83D and DE00, each made negative (55357 − 65536 =
    // −10179, 56832 − 65536 = −8704), and each with a '?' fallback.
    QTest::newRow("surrogate pair") << QStringLiteral("😀") << QByteArray("\\u-10179?\\u-8704?");
}

void TestRtf::writerFormat()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, body);
    QCOMPARE(Rtf::write(text), header() + body + Footer);
}

void TestRtf::writerTakesCrLfAndCrAsLineBreaks()
{
    QCOMPARE(Rtf::write(QStringLiteral("a\r\nb\r\n")), Rtf::write(QStringLiteral("a\nb\n")));
    QCOMPARE(Rtf::write(QStringLiteral("a\rb\r")), Rtf::write(QStringLiteral("a\nb\n")));
    // A lone CR followed by CR LF counts as two breaks, not one.
    QCOMPARE(Rtf::write(QStringLiteral("\r\r\n")), Rtf::write(QStringLiteral("\n\n")));
}

void TestRtf::emptyLogAssetIsTheEmptyDocument()
{
    QFile asset(QStringLiteral(ZUNKERA_SOURCE_DIR "/assets/Wmiss.rtf"));
    QVERIFY(asset.open(QIODevice::ReadOnly));
    // The shipped empty log must be byte-identical to what the writer produces for empty text.
    QCOMPARE(asset.readAll(), Rtf::write(QString()));
}

void TestRtf::shiftJisFallbacksAloneGiveTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("log") << sampleLog(2);
    QTest::newRow("mixed widths") << QStringLiteral("ｱあ\tｲい\nΩ表{}");
}

// A reader that ignores the Unicode escapes must get the same text from the
// Shift-JIS fallbacks: the fallback bytes and their counts must be right.
void TestRtf::shiftJisFallbacksAloneGiveTheText()
{
    QFETCH(QString, text);
    // The writer's output is all ASCII, so Latin-1 maps each byte to one QChar and toLatin1 later
    // restores the same bytes.
    QString legacy = QString::fromLatin1(Rtf::write(text));
    legacy.remove(QRegularExpression(QStringLiteral("\\\\uc?-?[0-9]+")));
    QCOMPARE(read(legacy.toLatin1()), text);
}

// The entry of the legacy fixtures, whose second miss was typed as given.
static QString legacyEntry(const QString &secondTyped)
{
    // Same layout as sampleLog, but with two misses and a tally of 2/59. The second miss is the
    // typed text the caller passes in.
    return QStringLiteral("\n山田太郎\t2024/05/07\t9:05:07\n\t市区町村名問題ランダムモード  $$$$$\n\n"
                          "解 答\t  誤 答\n") +
           QString(45, QLatin1Char('*')) + QStringLiteral("\n表町\tソボマ\n\n十日町\t") + secondTyped +
           QStringLiteral("\n\n") + QString(48, QLatin1Char(' ')) + QStringLiteral("間違い  2/59\n") +
           QString(45, QLatin1Char('*'));
}

void TestRtf::legacyControlLog()
{
    // This fixture spells its Japanese with control words, one typed miss mixing half-width and
    // full-width katakana.
    QCOMPARE(read(fixture(QStringLiteral("legacy-log.rtf"))), legacyEntry(QStringLiteral("予能ｱア")));
}

// A legacy log whose Japanese is written as raw Shift-JIS bytes, trail bytes
// 0x5C (表, ソ, 能, 予) among them.
void TestRtf::legacyRawLog()
{
    QCOMPARE(read(fixture(QStringLiteral("legacy-raw-sjis.rtf"))), legacyEntry(QStringLiteral("予能ソ表")));
}

// Every body is read inside a CP932 document. A lead byte, whether given as \' hex or raw, takes
// the next byte as its trail even when that byte is an escaped or raw brace or backslash. So
// \'83\{ reads as ボ (83 7B) rather than an escaped brace.
void TestRtf::legacyTrailBytes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("5c as hex") << QByteArray("\\'95\\'5c") << QStringLiteral("表");
    QTest::newRow("5c escaped") << QByteArray("\\'95\\\\") << QStringLiteral("表");
    QTest::newRow("7b escaped") << QByteArray("\\'83\\{") << QStringLiteral("ボ");
    QTest::newRow("7d escaped") << QByteArray("\\'83\\}") << QStringLiteral("マ");
    QTest::newRow("7b raw") << QByteArray("\\'83{x") << QStringLiteral("ボx");
    QTest::newRow("7d raw") << QByteArray("\\'83}x") << QStringLiteral("マx");
    QTest::newRow("printable trail raw") << QByteArray("\\'83A") << QStringLiteral("ア");
    QTest::newRow("raw 8-bit bytes") << QByteArray("\x82\xa0\x83\x41") << QStringLiteral("あア");
    // A lead byte of its own takes the next byte, a backslash too.
    QTest::newRow("5c raw") << QByteArray("\x83\x5c\x95\x5c\x94\x5c\x97\x5c") << QStringLiteral("ソ表能予");
    // The raw lead 95 takes the first backslash as its trail, giving 表. The second backslash then
    // starts \par, which becomes the line break.
    QTest::newRow("5c raw before a word") << QByteArray("\x95\\\\par x") << QStringLiteral("表\nx");
    // Because 95 takes the backslash, the following brace closes the group instead of being
    // escaped.
    QTest::newRow("5c raw before a brace") << QByteArray("{\x95\\}x") << QStringLiteral("表x");
    QTest::newRow("5c raw then an escaped backslash")
        << QByteArray("\x95\\\\\x83\x41") << QStringLiteral("表A");
    QTest::newRow("5c raw in a font name")
        << QByteArray("{\\fonttbl{\\f0\\fcharset128 \x95\\}}x") << QStringLiteral("x");
    QTest::newRow("uppercase hex") << QByteArray("\\'82\\'A0") << QStringLiteral("あ");
    QTest::newRow("single byte between pairs")
        << QByteArray("\\'82\\'a0\\'b1\\'82\\'a2") << QStringLiteral("あｱい");
    // CR and LF between the two bytes of a pair are ignored, and the pair still forms one
    // character.
    QTest::newRow("pair around a line end") << QByteArray("\\'82\r\n\\'a0") << QStringLiteral("あ");
    // A lead byte with no trail becomes U+FFFD, whether a control word or the end of the document
    // cuts it off.
    QTest::newRow("lead byte cut by a word") << QByteArray("\\'82\\par x") << QStringLiteral("\uFFFD\nx");
    QTest::newRow("lead byte at the end") << QByteArray("x\\'82") << QStringLiteral("x\uFFFD");
    // 81 20 is no valid pair. The lead byte becomes U+FFFD and the 20 is kept as a space.
    QTest::newRow("invalid trail") << QByteArray("\\'81\\'20z") << QStringLiteral("\uFFFD z");
}

void TestRtf::legacyTrailBytes()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    // Wraps the body in a Japanese-code-page document. The space after \deff0 ends that control
    // word, so it is not part of the text.
    QCOMPARE(read("{\\rtf1\\ansi\\ansicpg932\\deff0 " + body + "}"), text);
}

void TestRtf::wordProcessorDocument()
{
    // In the fixture's expected text, table cells each end with a tab and a row ends with a line
    // break.
    const QString expected = QStringLiteral(
        "Café au lait — price\u00A010–12 ‘x’ “y” •\n日本東京あいx\nlink text\tafter\nnext\nitem\n"
        "A1\tB1\t\nvisiblelast\u2011line😀");
    QCOMPARE(read(fixture(QStringLiteral("wordprocessor.rtf"))), expected);
}

void TestRtf::codePages_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("text");
    // Without \ansicpg, \' bytes are read as code page 1252: E9 is é and 80 is €.
    QTest::newRow("1252 by default") << QByteArray("{\\rtf1\\ansi \\'e9\\'80}") << QStringLiteral("é€");
    QTest::newRow("1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'e9}") << QStringLiteral("й");
    // An unknown code page is tolerated as long as no \' byte needs it; the unreadable rows add an
    // \'e9 and fail.
    QTest::newRow("unknown code page, ASCII only")
        << QByteArray("{\\rtf1\\ansi\\ansicpg99999 abc\\u233?}") << QStringLiteral("abcé");
    // The Japanese charset of font f1 applies only inside the group that selects it. After the
    // group closes, 1252 decodes E9 again.
    QTest::newRow("font charset over document code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 A;}{\\f1\\fcharset128 "
                      "B;}}\\'e9{\\f1\\'82\\'a0}\\'e9}")
        << QStringLiteral("éあé");
    // \deff1 makes f1 the default font, so its charset applies from the start, and \plain returns
    // to it.
    QTest::newRow("default font's charset")
        << QByteArray("{\\rtf1\\ansi\\deff1{\\fonttbl{\\f1\\fcharset128 B;}}\\'82\\'a0\\plain\\'82\\'a2}")
        << QStringLiteral("あい");
    // A font with charset 0 in a CP932 document turns E9 into é rather than a lead byte.
    QTest::newRow("western font in a Japanese document")
        << QByteArray(
               "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 A;}{\\f1\\fcharset0 B;}}\\f1\\'e9}")
        << QStringLiteral("é");
}

void TestRtf::codePages()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, text);
    QCOMPARE(read(document), text);
}

// The reader drops one final paragraph mark, even when only formatting or skipped groups follow
// it. \line counts as text, and so does every mark before the last one.
void TestRtf::finalParagraphMark_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("one mark") << QByteArray("a\\par") << QStringLiteral("a");
    QTest::newRow("two marks") << QByteArray("a\\par\\par") << QStringLiteral("a\n");
    QTest::newRow("mark only") << QByteArray("\\par") << QString();
    QTest::newRow("no mark") << QByteArray("a\\par b") << QStringLiteral("a\nb");
    QTest::newRow("mark then formatting") << QByteArray("a\\par\\pard\\plain{\\b}") << QStringLiteral("a");
    QTest::newRow("mark then skipped text") << QByteArray("a\\par{\\*\\x y}") << QStringLiteral("a");
    QTest::newRow("line is no paragraph mark") << QByteArray("a\\line") << QStringLiteral("a\n");
    // A backslash followed by a line feed is read as a paragraph mark.
    QTest::newRow("backslash newline is a mark") << QByteArray("a\\\n") << QStringLiteral("a");
    QTest::newRow("mark inside a group") << QByteArray("{a\\par }") << QStringLiteral("a");
}

void TestRtf::finalParagraphMark()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    // The CR LF after the closing brace must add nothing to the text.
    const QByteArray document = "{\\rtf1\\ansi " + body + "}\r\n";
    QCOMPARE(read(document), text);
    QCOMPARE(Rtf::plainText(document, Rtf::LineBreak::CrLf),
             QString(text).replace(u'\n', QStringLiteral("\r\n")));
}

// Broken input is read as far as it goes rather than failing.
void TestRtf::malformed_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty file") << QByteArray() << QString();
    // A byte order mark and white space with no RTF group still read as empty text, not as a
    // failure.
    QTest::newRow("white space only") << QByteArray("\xEF\xBB\xBF \r\n\t") << QString();
    QTest::newRow("signature only") << QByteArray("{\\rtf") << QString();
    QTest::newRow("byte order mark and spaces")
        << QByteArray("\xEF\xBB\xBF \r\n{\\rtf1 a}") << QStringLiteral("a");
    QTest::newRow("never closed") << QByteArray("{\\rtf1 abc{\\b def") << QStringLiteral("abcdef");
    // Anything after the outermost group closes is ignored.
    QTest::newRow("closed too often") << QByteArray("{\\rtf1 abc}}}def}") << QStringLiteral("abc");
    QTest::newRow("cut after backslash") << QByteArray("{\\rtf1 a\\") << QStringLiteral("a");
    QTest::newRow("cut hex escape") << QByteArray("{\\rtf1 a\\'4") << QStringLiteral("a");
    // A \' with non-hex digits is dropped, and the digits stay as text.
    QTest::newRow("bad hex escape") << QByteArray("{\\rtf1 a\\'zzb}") << QStringLiteral("azzb");
    QTest::newRow("cut control word") << QByteArray("{\\rtf1 a\\pa") << QStringLiteral("a");
    QTest::newRow("cut parameter") << QByteArray("{\\rtf1 a\\u-") << QStringLiteral("a-");
    QTest::newRow("huge parameter") << QByteArray("{\\rtf1 a\\u99999999999999999999999 b}")
                                    << QStringLiteral("a\uFFFD");
    QTest::newRow("huge negative parameter")
        << QByteArray("{\\rtf1 \\u-99999999999999999999 b}") << QStringLiteral("\uFFFD");
    // However large the fallback count, skipping stops where the group ends, so e outside the
    // group survives.
    QTest::newRow("huge fallback count")
        << QByteArray("{\\rtf1 {\\uc99999999999 \\u65 bcd}e}") << QStringLiteral("Ae");
    QTest::newRow("fallback ends at a group")
        << QByteArray("{\\rtf1 {\\uc3\\u65 b}c}") << QStringLiteral("Ac");
    QTest::newRow("huge binary length")
        << QByteArray("{\\rtf1 a\\bin99999999999 bcd}") << QStringLiteral("a");
    // The five \bin bytes may include braces, and they are read as data rather than group
    // delimiters.
    QTest::newRow("binary with braces") << QByteArray("{\\rtf1 a{\\bin5 }{\\\x01}b}") << QStringLiteral("ab");
    QTest::newRow("negative binary length") << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringLiteral("ab");
    QTest::newRow("long control word")
        << "{\\rtf1 \\" + QByteArray(100000, 'x') + " y}" << QStringLiteral("y");
    // 50000 levels of nesting stay within the reader's limit; the unreadable rows with 200000
    // exceed it.
    QTest::newRow("deep nesting") << "{\\rtf1 " + QByteArray(50000, '{') + "x" + QByteArray(50000, '}') + "y}"
                                  << QStringLiteral("xy");
    QTest::newRow("deep skipped group")
        << "{\\rtf1 {\\*\\x " + QByteArray(1000, '{') + "hidden" + QByteArray(1000, '}') + "}y}"
        << QStringLiteral("y");
    QTest::newRow("text after a skipped group deep down")
        << "{\\rtf1 " + QByteArray(300, '{') + "{\\*\\x hidden}a{\\fonttbl{\\f0 F;}}b" +
               QByteArray(300, '}') + "}"
        << QStringLiteral("ab");
    QTest::newRow("deep group keeps its fallback count")
        << "{\\rtf1 " + QByteArray(300, '{') + "{\\uc0 \\u26481}\\u20140 xy" + QByteArray(300, '}') + "}"
        << QStringLiteral("東京y");
    // The explicit length keeps the NUL inside the array; the reader drops it.
    QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b}", 11) << QStringLiteral("ab");
    QTest::newRow("trailing garbage") << QByteArray("{\\rtf1 a}\\par xyz{") << QStringLiteral("a");
    QTest::newRow("escaped line ends")
        << QByteArray("{\\rtf1\\uc0 a\\u13 b\\u10 c\\u13 \\par}") << QStringLiteral("a\nb\nc\n");
    QTest::newRow("unicode zero fallback count")
        << QByteArray("{\\rtf1\\uc0\\u26481\\u20140 x}") << QStringLiteral("東京x");
}

void TestRtf::malformed()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, text);
    QCOMPARE(read(document), text);
}

void TestRtf::garbageNeverCrashes()
{
    // Random bytes weighted towards RTF's own syntax, read whole and cut short.
    QRandomGenerator random(20240507);
    // sizeof − 1 keeps the terminating NUL out of the choices.
    static const char alphabet[] = "{}\\'*u0123456789-abcfinprtx \r\n\x82\xa0\x95\x5c";
    for (int round = 0; round < 300; ++round) {
        QByteArray document("{\\rtf1\\ansi\\ansicpg932 ");
        const int length = random.bounded(1, 4000);
        for (int i = 0; i < length; ++i) {
            // About one byte in four is any byte at all; the rest come from the syntax-heavy
            // alphabet.
            document += random.bounded(4) == 0 ? char(random.bounded(256))
                                               : alphabet[random.bounded(int(sizeof alphabet) - 1)];
        }
        // Each document is read whole, cut in half, and cut to its first 6 bytes, which is only
        // "{\rtf1".
        for (const qsizetype cut : {document.size(), document.size() / 2, qsizetype(6)}) {
            const std::optional<QString> text = Rtf::plainText(document.left(cut));
            QVERIFY(text.has_value());
            // The text may never have more characters than the input had bytes.
            QVERIFY(text->size() <= cut);
        }
    }
}

// What cannot be read faithfully is not read at all: the log is left as it is
// rather than rewritten from a wrong reading.
void TestRtf::unreadable_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    // Failure is a scoped enum, so it is stored as int to fit a test data column.
    const auto codePage = int(Rtf::Failure::CodePage);
    QTest::newRow("unknown code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg99999 a\\'e9}") << codePage
        << QStringLiteral("ファイル 'W.rtf' のコード ページ 99999 は、このシステムでは読み込めません。");
    QTest::newRow("unknown code page, raw byte")
        << QByteArray("{\\rtf1\\ansi\\ansicpg99999 a\xe9}") << codePage
        << QStringLiteral("ファイル 'W.rtf' のコード ページ 99999 は、このシステムでは読み込めません。");
    QTest::newRow("UTF-8 as a code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg65001 \\'e3\\'81\\'82}") << codePage
        << QStringLiteral("ファイル 'W.rtf' のコード ページ 65001 は、このシステムでは読み込めません。");
    QTest::newRow("font of an unknown code page")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f1\\cpg4242 B;}}a{\\f1 \\'e9}}") << codePage
        << QStringLiteral("ファイル 'W.rtf' のコード ページ 4242 は、このシステムでは読み込めません。");
    const QByteArray tooDeep =
        QStringLiteral("ファイル 'W.rtf' はグループの入れ子が深すぎるため読み込めません。").toUtf8();
    QTest::newRow("deeper than any document")
        << "{\\rtf1 " + QByteArray(200000, '{') + "x" + QByteArray(200000, '}') + "y}"
        << int(Rtf::Failure::TooDeep) << QString::fromUtf8(tooDeep);
    QTest::newRow("deep and never closed") << "{\\rtf1 " + QByteArray(1000000, '{') + "x"
                                           << int(Rtf::Failure::TooDeep) << QString::fromUtf8(tooDeep);
}

void TestRtf::unreadable()
{
    QFETCH(QByteArray, document);
    QFETCH(int, failure);
    QFETCH(QString, message);
    // All three entry points must agree on failing. readFile must throw rather than return, so
    // QFAIL runs only if nothing was thrown.
    QCOMPARE(int(Rtf::read(document).failure), failure);
    QVERIFY(!Rtf::plainText(document).has_value());
    try {
        Rtf::readFile(document, QStringLiteral("W.rtf"));
        QFAIL("read a document that cannot be read");
    } catch (const AppError &error) {
        QCOMPARE(error.description(), message);
    }
}

void TestRtf::sectionBreaks_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    // Inside a line a break ends it.
    QTest::newRow("inside lines") << QByteArray("a\\line b\\sect c\\page d\\column e\\par")
                                  << QStringLiteral("a\nb\nc\nd\ne");
    QTest::newRow("page inside a line, then text")
        << QByteArray("a\\page b\\par c") << QStringLiteral("a\nb\nc");
    // Right after a paragraph mark it adds nothing.
    QTest::newRow("par page") << QByteArray("a\\par\\page b") << QStringLiteral("a\nb");
    QTest::newRow("par sect") << QByteArray("a\\par\\sect b") << QStringLiteral("a\nb");
    QTest::newRow("par column") << QByteArray("a\\par\\column b") << QStringLiteral("a\nb");
    QTest::newRow("page in a group of its own") << QByteArray("a\\par {\\page }b") << QStringLiteral("a\nb");
    QTest::newRow("formatting between")
        << QByteArray("a\\par\\pard\\plain\\page b") << QStringLiteral("a\nb");
    QTest::newRow("skipped text between") << QByteArray("a\\par{\\*\\x y}\\page b") << QStringLiteral("a\nb");
    QTest::newRow("sect and its settings")
        << QByteArray("a\\par\\sect\\sectd\\sbkpage b") << QStringLiteral("a\nb");
    QTest::newRow("par page, then an empty line")
        << QByteArray("a\\par\\page\\par b") << QStringLiteral("a\n\nb");
    QTest::newRow("par page at the end") << QByteArray("a\\par\\page") << QStringLiteral("a");
    // Anywhere else it ends a line, an empty one too.
    QTest::newRow("second break after a mark")
        << QByteArray("a\\par\\page\\page b") << QStringLiteral("a\n\nb");
    QTest::newRow("two breaks in a line") << QByteArray("a\\sect\\sect b") << QStringLiteral("a\n\nb");
    QTest::newRow("page, then a mark") << QByteArray("a\\page\\par b") << QStringLiteral("a\n\nb");
    QTest::newRow("after a line break") << QByteArray("a\\line\\page b") << QStringLiteral("a\n\nb");
    QTest::newRow("at the document's start") << QByteArray("\\page a") << QStringLiteral("\na");
    QTest::newRow("skipped break") << QByteArray("a{\\*\\x \\page}b") << QStringLiteral("ab");
}

// Breaks of sections, pages and columns, as word processors show them.
void TestRtf::sectionBreaks()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QCOMPARE(read("{\\rtf1\\ansi " + body + "}"), text);
}

// A legacy log that a word processor saved with breaks before entries keeps
// its text through an append: no empty line comes in where the breaks were.
void TestRtf::legacyPageBreaksThroughAnAppend()
{
    const QString stars(45, QLatin1Char('*'));
    const QString old =
        QStringLiteral("\n山田太郎\t2024/05/07\t9:05:07\n\t市区町村名問題ランダムモード  $$$$$\n") +
        QString(49, QLatin1Char(' ')) + QStringLiteral("59問 全問正解\n") + stars +
        QStringLiteral(
            "\n佐藤花子\t2024/05/08\t14:30:00\n\t市区町村名問題順次モード  $$$$$\n\n解 答\t  誤 答\n") +
        stars + QStringLiteral("\n表町\tソボマ\n\n") + QString(48, QLatin1Char(' ')) +
        QStringLiteral("間違い  1/59\n") + stars +
        QStringLiteral("\n山田太郎\t2024/05/09\t8:00:00\n\t市区町村名問題順次モード  $$$$$\n") +
        QString(49, QLatin1Char(' ')) + QStringLiteral("59問 全問正解\n") + stars;
    QCOMPARE(read(fixture(QStringLiteral("legacy-page-break.rtf"))), old);
    const QString entry = sampleLog(1);
    // Writing the old text plus a new entry and reading it back must give the same text. The
    // writer adds no page breaks, so no extra empty lines appear.
    QCOMPARE(read(Rtf::write(old + entry)), old + entry);
}

// The Shift-JIS table is the system's CP932 to the last pair, the NEC and IBM
// extensions and the user-defined area included, wherever the system has one
// to compare with.
void TestRtf::shiftJisIsCp932()
{
#ifdef Q_OS_WIN
    // Windows's own code page 932: a lead byte alone reads as incomplete.
    const auto decode = [](const char *bytes, size_t count) -> char32_t {
        // 0xFFFFFFFE is this test's marker for a lead byte read alone, which Win32 reports through
        // IsDBCSLeadByteEx.
        if (count == 1 && IsDBCSLeadByteEx(932, BYTE(bytes[0])))
            return 0xFFFFFFFE;
        wchar_t out[2] = {};
        // MB_ERR_INVALID_CHARS makes invalid pairs fail. Exactly one UTF-16 unit must come out for
        // the bytes to count as a character.
        const int got = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, int(count), out, 2);
        return got == 1 ? char32_t(out[0]) : RtfCodePage::Invalid;
    };
    const auto encodeSystem = [](char32_t ch) {
        const wchar_t in = wchar_t(ch);
        char out[4];
        BOOL guessed = FALSE;
        // WC_NO_BEST_FIT_CHARS, together with the guessed flag, turns a substituted default
        // character into an empty result.
        const int got = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &in, 1, out, sizeof out, nullptr, &guessed);
        return got > 0 && !guessed ? QByteArray(out, got) : QByteArray();
    };
#else
    // Converts to UTF-32LE so that one decoded character is exactly one char32_t.
    const iconv_t decoder = iconv_open("UTF-32LE", "CP932");
    if (decoder == iconv_t(-1))
        QSKIP("this system has no CP932 of its own to compare with");
    const iconv_t encoder = iconv_open("CP932", "UTF-32LE");
    const auto decode = [&](const char *bytes, size_t count) -> char32_t {
        // Resets the conversion state so one call cannot affect the next.
        iconv(decoder, nullptr, nullptr, nullptr, nullptr);
        // Copies into a local buffer because iconv takes a non-const input pointer.
        char in[2] = {bytes[0], count > 1 ? bytes[1] : '\0'};
        char32_t out[2] = {};
        char *inPtr = in;
        char *outPtr = reinterpret_cast<char *>(out);
        size_t inLeft = count;
        size_t outLeft = sizeof out;
        if (iconv(decoder, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
            return errno == EINVAL ? 0xFFFFFFFE : RtfCodePage::Invalid;
        // The call must have produced exactly one char32_t, no more and no fewer.
        return outLeft == sizeof out - sizeof(char32_t) ? out[0] : RtfCodePage::Invalid;
    };
    const auto encodeSystem = [&](char32_t ch) {
        iconv(encoder, nullptr, nullptr, nullptr, nullptr);
        char32_t in = ch;
        char out[4];
        char *inPtr = reinterpret_cast<char *>(&in);
        char *outPtr = out;
        size_t inLeft = sizeof in;
        size_t outLeft = sizeof out;
        QByteArray expected;
        // If the conversion fails, expected stays empty, which stands for "not encodable".
        if (iconv(encoder, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1))
            expected = QByteArray(out, qsizetype(sizeof out - outLeft));
        return expected;
    };
#endif
    const RtfCodePage *page = RtfCodePage::find(932);
    QVERIFY(page);
    int pairs = 0;
    // Only the bytes 0x80 to 0xFF are compared; lead bytes are checked against all 256 possible
    // trail bytes.
    for (int lead = 0x80; lead < 0x100; ++lead) {
        const char byte = char(lead);
        const char32_t single = decode(&byte, 1);
        // A byte is a lead byte in the table exactly when the system finds it incomplete on its
        // own.
        QCOMPARE(page->isLead(uchar(lead)), single == 0xFFFFFFFE);
        if (!page->isLead(uchar(lead))) {
            QCOMPARE(page->single(uchar(lead)), single);
            continue;
        }
        for (int trail = 0; trail < 0x100; ++trail) {
            const char bytes[2] = {char(lead), char(trail)};
            char32_t expected = decode(bytes, 2);
            // A pair the system still finds incomplete counts as invalid, like any other bad pair.
            if (expected == 0xFFFFFFFE)
                expected = RtfCodePage::Invalid;
            QCOMPARE(page->pair(uchar(lead), uchar(trail)), expected);
            pairs += expected != RtfCodePage::Invalid;
        }
    }
    // More than 9000 valid pairs must have been seen, so an empty or missing system table cannot
    // pass the test.
    QVERIFY(pairs > 9000);
    // Where two pairs read as one character, the one CP932 writes is written.
    for (char32_t ch = 0x80; ch < 0x10000; ++ch) {
        // Surrogate code units are skipped because on their own they are no characters to encode.
        if (ch >= 0xD800 && ch < 0xE000)
            continue;
        QByteArray expected = encodeSystem(ch);
        // Best-fit guesses of the encoder that do not read back are no pairs.
        if (expected.isEmpty() || decode(expected.constData(), size_t(expected.size())) != ch)
            expected.clear();
        uchar bytes[2];
        // encode returns the number of bytes it wrote. A count of 0 makes an empty array, which
        // matches an unencodable character.
        const int count = page->encode(char16_t(ch), bytes);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(bytes), count), expected);
    }
#ifndef Q_OS_WIN
    iconv_close(encoder);
    iconv_close(decoder);
#endif
}

void TestRtf::notRtfFailsNamingTheFile()
{
    const QString path = QStringLiteral("/tmp/some folder/Wmiss.rtf");
    // Each input lacks the exact "{\rtf" signature at its start: plain text, a signature cut
    // short, no opening brace, a space before the control word, or upper case.
    for (const QByteArray &document : {QByteArray("plain text"), QByteArray("{\\rt"), QByteArray("\\rtf1 {}"),
                                       QByteArray("{ \\rtf1 a}"), QByteArray("{\\RTF1 a}")}) {
        QVERIFY(!Rtf::isRtf(document));
        QVERIFY(!Rtf::plainText(document).has_value());
        try {
            Rtf::readFile(document, path);
            QFAIL("read a document that is not RTF");
        } catch (const AppError &error) {
            QCOMPARE(error.description(),
                     QStringLiteral("ファイル '/tmp/some folder/Wmiss.rtf' は RTF 形式ではありません。"));
        }
    }
    // On success readFile returns the plain text rather than throwing.
    QCOMPARE(Rtf::readFile("{\\rtf1 a}", path), QStringLiteral("a"));
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestRtf)
#include "tst_rtf.moc"

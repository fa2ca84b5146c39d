#include "Desktop.h"
#include "Player.h"
#include "ResultsLog.h"
#include "atlas/Atlas.h"

#include <QPainter>
#include <QSet>
#include <QtTest>

namespace {

// Where the towns of a layout are on a screenshot of the unlabelled map: the
// towns' own fill colours mark where the set is drawn, which gives the scale
// and offset from layout pixels to screen pixels.
class MapOnScreen
{
  public:
    MapOnScreen(const Atlas::Layout &layout, const QImage &shot)
        : m_layout(layout)
    {
        QSet<QRgb> fills;
        for (const QColor &colour : Atlas::palette())
            fills.insert(colour.rgb());
        QRect drawn;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (fills.contains(shot.pixel(x, y)))
                    drawn |= QRect(x, y, 1, 1);
        QRectF towns;
        for (const QPainterPath &shape : layout.shapes)
            towns |= shape.boundingRect();
        if (drawn.isEmpty() || towns.isEmpty())
            return;
        // The edge pixels are blended with the borders: half a pixel in on each side.
        const QRectF inner = QRectF(drawn).adjusted(-0.5, -0.5, 0.5, 0.5);
        m_scale = (inner.width() / towns.width() + inner.height() / towns.height()) / 2;
        m_offset = inner.center() - towns.center() * m_scale;
    }

    bool found() const { return m_scale > 0; }

    // The point of the town farthest inside it, on the screenshot: the town
    // drawn alone, then each pixel's distance to its edge in two passes.
    QPoint deepest(int town) const
    {
        QTransform toScreen = QTransform::fromScale(m_scale, m_scale);
        toScreen *= QTransform::fromTranslate(m_offset.x(), m_offset.y());
        const QPainterPath shape = toScreen.map(m_layout.shapes[town]);
        const QRect box = shape.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
        QImage mask(box.size(), QImage::Format_Grayscale8);
        mask.fill(0);
        {
            QPainter painter(&mask);
            painter.translate(-box.topLeft());
            painter.fillPath(shape, Qt::white);
        }
        const int w = box.width(), h = box.height();
        std::vector<int> depth(size_t(w) * h, 0);
        const auto at = [&](int x, int y) {
            return x < 0 || y < 0 || x >= w || y >= h ? 0 : depth[y * w + x];
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (mask.constScanLine(y)[x])
                    depth[y * w + x] =
                        1 + std::min({at(x - 1, y), at(x, y - 1), at(x - 1, y - 1), at(x + 1, y - 1)});
        QPoint best;
        int bestDepth = 0;
        for (int y = h - 1; y >= 0; --y)
            for (int x = w - 1; x >= 0; --x) {
                int &d = depth[y * w + x];
                if (!d)
                    continue;
                d = std::min(
                    {d, 1 + at(x + 1, y), 1 + at(x, y + 1), 1 + at(x + 1, y + 1), 1 + at(x - 1, y + 1)});
                if (d > bestDepth) {
                    bestDepth = d;
                    best = QPoint(x, y) + box.topLeft();
                }
            }
        return best;
    }

  private:
    const Atlas::Layout &m_layout;
    double m_scale = 0;
    QPointF m_offset;
};

} // namespace

// 地図で探す for 東京都 played with the mouse to its end: the first town
// found at the second click, the second missed after three wrong clicks;
// the log read back by the office suite, the miss in the learner's record.
class TestE2eLearnFind : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void findTokyoByMouse();

  private:
    Desktop m_desktop;
    Player m_player{m_desktop};
    OfficeReader m_office;
    std::optional<Atlas::Layout> m_tokyo;
    const QString m_name = QStringLiteral("地図 太郎");
};

void TestE2eLearnFind::initTestCase()
{
    const QStringList missing = Desktop::missingTools({"Xvfb", "xdotool", "xkbcomp", "import", "soffice"});
    if (!missing.isEmpty())
        QSKIP(qPrintable("missing tools for end-to-end tests: " + missing.join(' ')));
    m_tokyo =
        Atlas::layout(QStringLiteral(ZUNKERA_PROGRAM_DIR "/japan.atlas"), QStringLiteral("13"), nullptr);
    QVERIFY(m_tokyo);
    QCOMPARE(m_tokyo->towns.size(), 62);
    QVERIFY2(m_desktop.start(), m_desktop.error());
    QVERIFY2(m_desktop.mapCharacters(m_name), m_desktop.error());
    QVERIFY2(m_player.startAndLogIn(m_name), m_player.error());
}

void TestE2eLearnFind::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning().noquote() << "program output:" << m_desktop.programOutput();
}

void TestE2eLearnFind::findTokyoByMouse()
{
    // 関東 is the third region, 東京都 the sixth of its prefectures.
    QVERIFY2(m_player.focusMain() && m_desktop.key("alt+p"), m_desktop.error());
    QTest::qWait(300);
    QVERIFY2(m_desktop.key("Down") && m_desktop.key("Down") && m_desktop.key("Right"), m_desktop.error());
    QTest::qWait(300);
    for (int i = 0; i < 5; ++i)
        QVERIFY2(m_desktop.key("Down"), m_desktop.error());
    QVERIFY2(m_desktop.key("Return"), m_desktop.error());

    // 学習 → 地図で探す, then Enter on スタート in sequential order. The
    // learning windows' module is loaded only then.
    QVERIFY2(!m_desktop.programMaps().contains(QLatin1String("zunkera-learn.so")),
             "the learning module was loaded before 学習 was used");
    QVERIFY2(m_player.focusMain() && m_desktop.key("alt+l"), m_desktop.error());
    QTest::qWait(300);
    QVERIFY2(m_desktop.key("Down") && m_desktop.key("Return"), m_desktop.error());
    const QString window = m_desktop.waitForWindow(QStringLiteral("学習　東京都　地図で探す"), 10000);
    QVERIFY2(!window.isEmpty(), m_desktop.error());
    QVERIFY2(m_desktop.programMaps().contains(QLatin1String("/modules/zunkera-learn.so")),
             "the learning window did not come from its module");
    QVERIFY2(m_desktop.focus(window) && m_desktop.key("Return"), m_desktop.error());
    QTest::qWait(1000);

    const QRect area = m_desktop.geometry(window);
    const MapOnScreen map(*m_tokyo, m_desktop.screenshot(area));
    QVERIFY2(map.found(), "the towns' colours are nowhere on the learning window");
    const auto click = [&](int town) {
        QVERIFY2(m_desktop.click(window, map.deepest(town)), m_desktop.error());
        QTest::qWait(50);
    };
    const QByteArray logBefore = readFile(m_desktop.file("Wmiss.rtf"));
    ExpectedEntry entry{m_name, QStringLiteral("東京都　地図で探すモード"), false, 62};
    entry.notBefore = QDateTime::currentDateTime();
    click(5);
    click(0);
    for (int wrong : {10, 11, 12})
        click(wrong);
    const auto &towns = m_tokyo->towns;
    entry.misses << towns[1].name + "\t" + towns[10].name + "、" + towns[11].name + "、" + towns[12].name;
    for (int town = 2; town < towns.size(); ++town)
        click(town);
    QVERIFY2(waitForChange(m_desktop.file("Wmiss.rtf"), logBefore), "the round left no entry in the log");
    entry.notAfter = QDateTime::currentDateTime();

    QString text;
    QVERIFY2(m_office.read(m_desktop.file("Wmiss.rtf"), &text), m_office.error());
    const QString problem = compareLog(text, {entry});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(m_desktop.focus(window) && m_desktop.key("alt+F4") && m_desktop.waitUntilGone(window),
             m_desktop.error());

    // The learner's record of 東京都 counts the miss, with the towns clicked for it.
    QVERIFY2(m_player.focusMain() && m_desktop.key("F5"), m_desktop.error());
    const QString record = m_desktop.waitForWindow("苦手分析", 10000);
    QVERIFY2(!record.isEmpty(), m_desktop.error());
    QStringList lines;
    const QString file =
        "苦手分析_" + m_name + "_東京都_" + QDate::currentDate().toString("yyyy-MM-dd") + ".csv";
    QVERIFY2(m_player.exportRecord(record, file, &lines), m_desktop.error());
    QCOMPARE(lines.size(), 64);
    const QString today = QDate::currentDate().toString("yyyy/MM/dd");
    QCOMPARE(lines[1], m_name + ",東京都," + towns[1].name + "," + towns[1].reading + ",1," + today + "," +
                           towns[10].name + "、" + towns[11].name + "、" + towns[12].name);
    QVERIFY2(m_desktop.focus(record) && m_desktop.key("Escape") && m_desktop.waitUntilGone(record),
             m_desktop.error());
    QVERIFY2(m_player.quit(), m_player.error());
}

QTEST_GUILESS_MAIN(TestE2eLearnFind)
#include "tst_e2e_learnfind.moc"

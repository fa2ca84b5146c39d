/*
 * Lays out a printable record on any paged device. recordPage turns a player's record into a Page;
 * paint draws it top to bottom through Sheets, which owns the one painter, the height already used
 * on the current sheet and the sheet number, and begins a new sheet with its footer whenever
 * makeRoom finds too little space. chart and table draw at sheets.y() and move it on with down().
 * pdf runs paint on a QPdfWriter set to A4 portrait with 15 mm margins at 300 dots per inch,
 * writing into a byte array.
 */
#include "ui/PrintPages.h"

#include "ui/Fonts.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <numeric>

namespace PrintPages {

namespace {

constexpr double BodyPoints = 9;
constexpr double TitlePoints = 14;
constexpr double FooterPoints = 7.5;
constexpr double ChartMillimetres = 45;
constexpr int PdfDotsPerInch = 300;
const QMarginsF MarginsMillimetres(15, 15, 15, 15);
// Japanese breaks a line between most two characters, though not before a
// closing bracket.
constexpr int Wrap = Qt::TextWordWrap;

// A cursor down the sheets of a device, each with the title and its number at the foot.
class Sheets
{
  public:
    Sheets(QPagedPaintDevice &device, const QString &title)
        : m_device(device)
        , m_painter(&device)
        , m_title(title)
        , m_mm(device.logicalDpiY() / 25.4)
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setFont(body());
        const double foot = lineHeight(footer()) * 1.5;
        // The body stops one and a half footer lines above the sheet's foot, leaving room for the
        // footer.
        m_body = QRectF(0, 0, device.width(), device.height() - foot);
        // The device has already begun its first sheet, so its footer is drawn here; makeRoom
        // draws the later ones.
        drawFooter();
    }

    QPainter &painter() { return m_painter; }
    double mm() const { return m_mm; }
    const QRectF &area() const { return m_body; }
    double y() const { return m_y; }
    void down(double height) { m_y += height; }

    QFont body() const { return Fonts::pGothic(BodyPoints); }
    QFont bold() const { return Fonts::pGothic(BodyPoints, true); }
    QFont footer() const { return Fonts::pGothic(FooterPoints); }
    QFont heading() const { return Fonts::pGothic(TitlePoints, true); }

    double lineHeight(const QFont &font)
    {
        // Measuring leaves the painter set to the measured font, so drawing code sets its font
        // again afterwards.
        m_painter.setFont(font);
        return m_painter.fontMetrics().height();
    }

    // The height of a text set in that width.
    double height(const QString &text, const QFont &font, double width)
    {
        m_painter.setFont(font);
        // The tall box lets only the width constrain the wrapping.
        return m_painter.boundingRect(QRectF(0, 0, width, 1e6), Wrap, text).height();
    }

    // The width of a text on one line, measured as it is laid out.
    double width(const QString &text, const QFont &font)
    {
        m_painter.setFont(font);
        // With no flags the text is measured on one unwrapped line.
        return m_painter.boundingRect(QRectF(0, 0, 1e6, 1e6), 0, text).width();
    }

    // Whether the rest of the sheet has room for that height; if not, the next sheet is begun.
    bool makeRoom(double height)
    {
        // At the top of a sheet nothing is moved on, even when the block is taller than the sheet,
        // so an oversized block is drawn once instead of opening empty sheets.
        if (m_y == 0 || m_y + height <= m_body.bottom())
            return false;
        m_device.newPage();
        ++m_sheet;
        m_y = 0;
        drawFooter();
        return true;
    }

    void paragraph(const QString &text, const QFont &font)
    {
        const double h = height(text, font, m_body.width());
        makeRoom(h);
        m_painter.setFont(font);
        m_painter.drawText(QRectF(0, m_y, m_body.width(), h), Wrap, text);
        m_y += h;
    }

  private:
    void drawFooter()
    {
        m_painter.setFont(footer());
        m_painter.setPen(Qt::darkGray);
        const QRectF foot(0, m_body.bottom(), m_body.width(), m_device.height() - m_body.bottom());
        m_painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom, m_title);
        m_painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom, QString::number(m_sheet));
        m_painter.setPen(Qt::black);
    }

    QPagedPaintDevice &m_device;
    QPainter m_painter;
    QString m_title;
    double m_mm;
    QRectF m_body;
    double m_y = 0;
    int m_sheet = 1;
};

// A step of 1, 2 or 5 times a power of ten that gives at most five lines.
int tickStep(int most)
{
    // For a highest value of 7: 7/1 is 7, more than 5, and 7/2 is 3, so the step is 2; for 60 the
    // step is 20.
    for (int power = 1;; power *= 10) {
        for (int step : {1, 2, 5}) {
            if (most / (step * power) <= 5)
                return step * power;
        }
    }
}

void chart(Sheets &sheets, const QList<int> &misses)
{
    const double mm = sheets.mm();
    QPainter &p = sheets.painter();
    const QString caption = QStringLiteral("1ゲームごとの間違い（通常ゲーム %1回）").arg(misses.size());
    const double captionHeight = sheets.lineHeight(sheets.bold());
    sheets.makeRoom(captionHeight + ChartMillimetres * mm);
    p.setFont(sheets.bold());
    p.drawText(QRectF(0, sheets.y(), sheets.area().width(), captionHeight), Qt::AlignLeft, caption);
    sheets.down(captionHeight);

    p.setFont(sheets.footer());
    const double label = p.fontMetrics().height();
    // The plot leaves 10 mm on the left for the value labels, half a label above, and room below
    // for the game numbers.
    const QRectF plot(10 * mm, sheets.y() + label / 2, sheets.area().width() - 12 * mm,
                      ChartMillimetres * mm - 2 * label);
    // Needs at least one game. A floor of 1 gives all-zero games a top of 1, so yAt never divides
    // by zero.
    const int most = std::max(1, *std::max_element(misses.cbegin(), misses.cend()));
    const int step = tickStep(most);
    // Rounds the highest value up to a whole step: 7 with step 2 gives a top of 8, and lines at 0,
    // 2, 4, 6 and 8.
    const int top = (most + step - 1) / step * step;
    const auto yAt = [&](double value) { return plot.bottom() - plot.height() * value / top; };
    const auto xAt = [&](int game) {
        // A single game is centred, since spreading one point would divide by zero.
        return misses.size() == 1 ? plot.center().x()
                                  : plot.left() + plot.width() * game / double(misses.size() - 1);
    };
    // Width 0 makes a cosmetic pen, one device pixel wide; the loop switches to black for each
    // label and back to grey for the next line.
    p.setPen(QPen(Qt::lightGray, 0));
    for (int value = 0; value <= top; value += step) {
        p.drawLine(QPointF(plot.left(), yAt(value)), QPointF(plot.right(), yAt(value)));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, yAt(value) - label / 2, plot.left() - mm, label),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
        p.setPen(QPen(Qt::lightGray, 0));
    }
    p.setPen(Qt::black);
    const QRectF under(plot.left(), plot.bottom() + label / 4, plot.width(), label);
    // Only the first and last game numbers are written under the plot.
    p.drawText(under, Qt::AlignLeft, QStringLiteral("1"));
    if (misses.size() > 1)
        p.drawText(under, Qt::AlignRight, QString::number(misses.size()));

    QPainterPath line;
    for (int game = 0; game < misses.size(); ++game) {
        const QPointF at(xAt(game), yAt(misses[game]));
        game == 0 ? line.moveTo(at) : line.lineTo(at);
    }
    p.setPen(QPen(QColor(0x1f, 0x5f, 0xbf), 0.4 * mm));
    p.drawPath(line);
    // Points stay apart only while there are few games.
    if (misses.size() <= 60) {
        p.setBrush(QColor(0x1f, 0x5f, 0xbf));
        for (int game = 0; game < misses.size(); ++game)
            p.drawEllipse(QPointF(xAt(game), yAt(misses[game])), 0.7 * mm, 0.7 * mm);
        p.setBrush(Qt::NoBrush);
    }
    p.setPen(Qt::black);
    // The caption was already passed, so caption and chart together take what makeRoom asked for.
    sheets.down(ChartMillimetres * mm);
}

// Columns as wide as their widest text and the last one taking the rest,
// where the sheet is wide enough; else the widest ones are cut to one width,
// the narrow ones keep theirs, and the texts of the cut ones wrap.
QList<double> columnWidths(Sheets &sheets, const Table &table, double padding)
{
    const int columns = int(table.header.size());
    QList<double> widths(columns, 0);
    for (int c = 0; c < columns; ++c) {
        widths[c] = sheets.width(table.header[c], sheets.bold());
        for (const QStringList &row : table.rows)
            widths[c] = std::max(widths[c], sheets.width(row.value(c), sheets.body()));
        // Room to spare against rounding: a text exactly as wide as its cell may wrap.
        widths[c] += 2 * padding + sheets.mm() / 2;
    }
    const double room = sheets.area().width();
    const double total = std::accumulate(widths.cbegin(), widths.cend(), 0.0);
    if (total <= room) {
        // When everything fits, the last column takes the slack, so rows span the full width.
        widths.last() += room - total;
        return widths;
    }
    QList<double> ascending = widths;
    std::sort(ascending.begin(), ascending.end());
    double below = 0; // the columns narrower than the cut
    double cut = 0;
    for (int c = 0; c < columns; ++c) {
        // The cut is the width shared equally by the columns still unsettled. With room 100 and
        // widths 10, 20, 60, 70: the cut is 25, then 30, then 35, where 60 is wider, so the widths
        // become 10, 20, 35, 35.
        cut = (room - below) / (columns - c);
        if (ascending[c] > cut)
            break;
        below += ascending[c];
    }
    for (double &width : widths)
        width = std::min(width, cut);
    return widths;
}

void table(Sheets &sheets, const Table &table)
{
    const double padding = 1.2 * sheets.mm();
    const QList<double> widths = columnWidths(sheets, table, padding);
    QPainter &p = sheets.painter();

    const auto rowHeight = [&](const QStringList &cells, const QFont &font) {
        double h = 0;
        for (int c = 0; c < widths.size(); ++c)
            h = std::max(h, sheets.height(cells.value(c), font, widths[c] - 2 * padding));
        // The tallest cell, wrapped within its width less padding, plus half a padding above and
        // below.
        return h + padding;
    };
    const auto drawRow = [&](const QStringList &cells, const QFont &font, double h, bool shaded) {
        double x = 0;
        const double width = std::accumulate(widths.cbegin(), widths.cend(), 0.0);
        // Only the header rows are shaded.
        if (shaded)
            p.fillRect(QRectF(0, sheets.y(), width, h), QColor(0xe8, 0xe8, 0xe8));
        p.setFont(font);
        for (int c = 0; c < widths.size(); ++c) {
            const int align = table.numberColumns.contains(c) ? Qt::AlignRight : Qt::AlignLeft;
            p.drawText(QRectF(x + padding, sheets.y() + padding / 2, widths[c] - 2 * padding, h - padding),
                       Wrap | align | Qt::AlignVCenter, cells.value(c));
            x += widths[c];
        }
        p.setPen(QPen(Qt::gray, 0));
        p.drawLine(QPointF(0, sheets.y() + h), QPointF(width, sheets.y() + h));
        p.setPen(Qt::black);
        sheets.down(h);
    };

    const double headerHeight = rowHeight(table.header, sheets.bold());
    bool headed = false;
    for (const QStringList &row : table.rows) {
        const double h = rowHeight(row, sheets.body());
        // The header goes with the first row below it, on every sheet.
        if (sheets.makeRoom((headed ? 0 : headerHeight) + h) || !headed) {
            drawRow(table.header, sheets.bold(), headerHeight, true);
            headed = true;
        }
        drawRow(row, sheets.body(), h, false);
    }
}

} // namespace

Page recordPage(const QString &player, const QString &prefecture, const QDate &day, const QString &summary,
                const QList<Record::TownMisses> &shown, const QList<const Record::PlayedGame *> &normalGames)
{
    Page page;
    page.title = QStringLiteral("苦手分析　%1　%2").arg(player, prefecture);
    page.day = day;
    // Each line of the summary becomes its own paragraph.
    page.lines << summary.split(QLatin1Char('\n'));
    for (const Record::PlayedGame *game : normalGames)
        page.gameMisses << int(game->misses.size());
    page.table.header =
        QStringList{QStringLiteral("市区町村"), QStringLiteral("よみ"), QStringLiteral("間違い回数"),
                    QStringLiteral("最後に間違えた日"), QStringLiteral("よくある誤答")};
    page.table.numberColumns = {2};
    for (const Record::TownMisses &town : shown) {
        // Only towns with at least one miss become rows, kept in the order shown; the count sits
        // in the right-aligned column 2.
        if (town.misses > 0)
            page.table.rows << QStringList{town.name, town.reading, QString::number(town.misses),
                                           town.lastDateText, Record::answerText(town)};
    }
    page.noRows = QStringLiteral("間違えた市区町村はありません。");
    return page;
}

void paint(QPagedPaintDevice &device, const Page &page)
{
    Sheets sheets(device, page.title);
    sheets.paragraph(page.title, sheets.heading());
    sheets.down(sheets.mm() * 2);
    sheets.paragraph(page.day.toString(QStringLiteral("yyyy年M月d日")), sheets.body());
    for (const QString &line : page.lines)
        sheets.paragraph(line, sheets.body());
    sheets.down(sheets.mm() * 4);
    // The chart is left out without games, which also keeps an empty list out of chart.
    if (!page.gameMisses.isEmpty()) {
        chart(sheets, page.gameMisses);
        sheets.down(sheets.mm() * 6);
    }
    if (page.table.rows.isEmpty())
        sheets.paragraph(page.noRows, sheets.body());
    else
        table(sheets, page.table);
}

QByteArray pdf(const Page &page)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, MarginsMillimetres,
                                         QPageLayout::Millimeter));
        writer.setResolution(PdfDotsPerInch);
        writer.setTitle(page.title);
        writer.setCreator(QStringLiteral("Zunkera"));
        paint(writer, page);
    }
    return bytes;
}

QString pdfName(const QString &csvName)
{
    // The folder and only the last extension are dropped: "records/tohoku.csv" gives "tohoku.pdf".
    return QFileInfo(csvName).completeBaseName() + QStringLiteral(".pdf");
}

} // namespace PrintPages

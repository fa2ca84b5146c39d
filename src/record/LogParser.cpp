#include "record/LogParser.h"

#include "atlas/Atlas.h"
#include "results/ResultsEntry.h"

#include <QLocale>
#include <QRegularExpression>

#include <optional>

namespace Record {

namespace {

const QString NormalMark = QStringLiteral("  $$$$$");
const QString MissHeading = QStringLiteral("解 答\t  誤 答");
const QString PracticeCaption = QStringLiteral("苦手練習");
const QString ReviewCaption = QStringLiteral("今日の復習");

using Lines = QList<QStringView>;

// Two-digit years are read as 1950 to 2049.
constexpr int TwoDigitYearsFrom = 1950;

// Whether a date format writes the year with two digits ("yy", not "yyyy").
bool hasTwoDigitYear(QStringView format)
{
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar ch = format[i];
        if (ch == QLatin1Char('\'')) {
            quoted = !quoted;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == ch)
            ++run;
        if (!quoted && ch == QLatin1Char('y') && run == 2)
            return true;
        i += run;
    }
    return false;
}

// Reads dates in year/month/day order or in a locale's short format. A
// format of numbers only (d, dd, M, MM, yy, yyyy and literal text) with a
// two-digit year is read by hand: Qt takes such a year for 1900 to 1999, and
// so finds no 29 February in "00".
class DateReader
{
  public:
    explicit DateReader(const QLocale &locale)
        : m_locale(locale)
        , m_format(locale.dateFormat(QLocale::ShortFormat))
        , m_twoDigitYear(hasTwoDigitYear(m_format))
    {
        if (m_twoDigitYear)
            m_numeric = numericPattern();
    }

    QDate read(QStringView text) const
    {
        static const QRegularExpression ymd(QStringLiteral("^(\\d{4})[/-](\\d{1,2})[/-](\\d{1,2})$"));
        const QRegularExpressionMatch match = ymd.match(text);
        if (match.hasMatch()) {
            return QDate(match.capturedView(1).toInt(), match.capturedView(2).toInt(),
                         match.capturedView(3).toInt());
        }
        const QDate local = localDate(text);
        // A date written exactly as the locale writes it is the locale's;
        // any other of two-digit fields was written on a Japanese system,
        // year first, as "99/12/31".
        if (local.isValid() && m_locale.toString(local, QLocale::ShortFormat) == text.trimmed())
            return local;
        static const QRegularExpression japanese(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{2})$"));
        const QRegularExpressionMatch yearFirst = japanese.match(text.trimmed());
        if (yearFirst.hasMatch()) {
            const QDate date(twoDigitYear(yearFirst.capturedView(1).toInt()),
                             yearFirst.capturedView(2).toInt(), yearFirst.capturedView(3).toInt());
            if (date.isValid())
                return date;
        }
        return local;
    }

  private:
    static int twoDigitYear(int value) { return value + (value < TwoDigitYearsFrom % 100 ? 2000 : 1900); }

    QDate localDate(QStringView text) const
    {
        if (!m_fields.isEmpty())
            return numericDate(text.trimmed());
        QDate date = m_locale.toDate(text.toString(), m_format);
        if (m_twoDigitYear && date.isValid() && date.year() < TwoDigitYearsFrom)
            date = date.addYears(100);
        return date;
    }

    // The format as a pattern of one group per field; none with names in it.
    QRegularExpression numericPattern()
    {
        QString pattern = QStringLiteral("^");
        for (qsizetype i = 0; i < m_format.size();) {
            const QChar ch = m_format[i];
            if (ch == QLatin1Char('\'')) {
                const qsizetype end = m_format.indexOf(QLatin1Char('\''), i + 1);
                const QString literal = m_format.mid(i + 1, end < 0 ? -1 : end - i - 1);
                pattern += end == i + 1 ? QStringLiteral("'") : QRegularExpression::escape(literal);
                i = end < 0 ? m_format.size() : end + 1;
                continue;
            }
            qsizetype run = 1;
            while (i + run < m_format.size() && m_format[i + run] == ch)
                ++run;
            if ((ch == QLatin1Char('d') || ch == QLatin1Char('M')) && run <= 2) {
                pattern += QStringLiteral("(\\d{1,2})");
                m_fields << ch;
            } else if (ch == QLatin1Char('y')) {
                pattern += run == 2 ? QStringLiteral("(\\d{2})") : QStringLiteral("(\\d{4})");
                m_fields << (run == 2 ? QLatin1Char('2') : ch);
            } else if (ch.isLetter()) {
                m_fields.clear();
                return QRegularExpression();
            } else {
                pattern += QRegularExpression::escape(m_format.mid(i, run));
            }
            i += run;
        }
        return QRegularExpression(pattern + QLatin1Char('$'));
    }

    QDate numericDate(QStringView text) const
    {
        const QRegularExpressionMatch match = m_numeric.match(text);
        if (!match.hasMatch())
            return QDate();
        int year = 0;
        int month = 0;
        int day = 0;
        for (int f = 0; f < m_fields.size(); ++f) {
            const int value = match.capturedView(f + 1).toInt();
            switch (m_fields[f].unicode()) {
            case 'd':
                day = value;
                break;
            case 'M':
                month = value;
                break;
            case '2':
                year = twoDigitYear(value);
                break;
            default:
                year = value;
            }
        }
        return QDate(year, month, day);
    }

    QLocale m_locale;
    QString m_format;
    bool m_twoDigitYear;
    QRegularExpression m_numeric;
    // 'd', 'M', '2' (two-digit year) or 'y', in the pattern's order; none
    // where Qt reads the format
    QList<QChar> m_fields;
};

bool isAsterisks(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (QChar ch : trimmed) {
        if (ch != QLatin1Char('*'))
            return false;
    }
    return true;
}

struct Header
{
    QString player;
    QString dateText;
    QTime time;
};

// "H:mm:ss", read by hand: the format parser costs more than the rest of
// an entry's header in a long log.
QTime clockTime(QStringView text)
{
    const auto digits = [](QStringView field) {
        int value = 0;
        for (const QChar c : field) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
            value = value * 10 + (c.unicode() - '0');
        }
        return value;
    };
    const qsizetype first = text.indexOf(QLatin1Char(':'));
    if (first < 1 || first > 2 || text.size() != first + 6 || text[first + 3] != QLatin1Char(':'))
        return QTime();
    const int h = digits(text.left(first));
    const int m = digits(text.mid(first + 1, 2));
    const int s = digits(text.mid(first + 4, 2));
    if (h < 0 || m < 0 || s < 0)
        return QTime();
    return QTime(h, m, s);
}

// The date and the time are the last two fields: what comes before them is
// the name, a pasted TAB and all.
std::optional<Header> header(QStringView line)
{
    const qsizetype timeTab = line.lastIndexOf(QLatin1Char('\t'));
    if (timeTab <= 0)
        return std::nullopt;
    const qsizetype dateTab = line.lastIndexOf(QLatin1Char('\t'), timeTab - 1);
    if (dateTab < 0)
        return std::nullopt;
    const QStringView date = line.mid(dateTab + 1, timeTab - dateTab - 1).trimmed();
    const QTime time = clockTime(line.mid(timeTab + 1).trimmed());
    if (date.isEmpty() || !time.isValid())
        return std::nullopt;
    return Header{line.left(dateTab).toString(), date.toString(), time};
}

// A name line followed by its mode line. A typed answer can look like a name
// line ("x<TAB>y<TAB>9:05:07"), but the game puts an empty line after it.
bool startsEntry(const Lines &lines, qsizetype at)
{
    return at + 1 < lines.size() && lines[at + 1].startsWith(QLatin1Char('\t')) && header(lines[at]);
}

// "間違い  n/N" with the 48 spaces before it, or "N問 全問正解" / "N問 リトライ正解",
// the last two perhaps after the name of the game ("苦手練習 N問 全問正解").
std::optional<int> countLine(QStringView line)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*間違い\\s*\\d+\\s*/\\s*(\\d+)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return match.capturedView(1).toInt();
}

std::optional<int> perfectLine(QStringView line)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(?:\\S+ )?(\\d+)問 (?:全問正解|リトライ正解)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return match.capturedView(1).toInt();
}

// A caption of any set but the specified one begins with the set's name and an
// ideographic space; the rest, and the set named.
QStringView withoutSet(QStringView caption, QString &set)
{
    const qsizetype space = caption.indexOf(QChar(0x3000));
    if (space <= 0)
        return caption;
    const QStringView title = caption.left(space);
    for (const Atlas::SetInfo &info : Atlas::sets()) {
        if (title == info.title) {
            set = info.id;
            return caption.mid(space + 1);
        }
    }
    return caption;
}

void setKind(PlayedGame &game, QStringView captionLine)
{
    QStringView caption = captionLine.mid(1);
    const bool normal = caption.endsWith(NormalMark);
    if (normal)
        caption.chop(NormalMark.size());
    game.kind = kindOfCaption(caption, normal);
    game.caption = caption.toString();
    withoutSet(caption.trimmed(), game.set);
}

} // namespace

GameKind kindOfCaption(QStringView caption, bool normal)
{
    if (normal) {
        const QStringView mode = caption.mid(caption.indexOf(QChar(0x3000)) + 1);
        if (mode == QStringLiteral("地図で探すモード"))
            return GameKind::Find;
        if (mode == QStringLiteral("よみモード"))
            return GameKind::Reading;
        if (caption.contains(QStringLiteral("順次モード")))
            return GameKind::Sequential;
        if (caption.contains(QStringLiteral("ランダムモード")))
            return GameKind::Random;
        return GameKind::Normal;
    }
    QString set;
    const QStringView title = withoutSet(caption.trimmed(), set);
    if (title == PracticeCaption)
        return GameKind::Practice;
    if (title == ReviewCaption)
        return GameKind::Review;
    return GameKind::Retry;
}

namespace {

// The entry whose name line is lines[at]; on success, `at` is moved past it.
std::optional<PlayedGame> entry(const Lines &lines, qsizetype &at, const DateReader &dates)
{
    if (!startsEntry(lines, at))
        return std::nullopt;
    const std::optional<Header> head = header(lines[at]);
    qsizetype i = at + 1;
    PlayedGame game;
    game.player = head->player;
    game.dateText = head->dateText;
    game.date = dates.read(game.dateText);
    game.time = head->time;
    setKind(game, lines[i]);
    ++i;
    while (i < lines.size() && lines[i].trimmed().isEmpty())
        ++i;
    if (i >= lines.size())
        return std::nullopt;

    if (const std::optional<int> total = perfectLine(lines[i])) {
        game.questions = *total;
    } else if (lines[i] == MissHeading) {
        bool inMiss = false; // the last line was a miss or its continuation
        for (++i;; ++i) {
            if (i >= lines.size() || startsEntry(lines, i))
                return std::nullopt; // cut short: the next entry begins
            const QStringView line = lines[i];
            if (const std::optional<int> total = countLine(line)) {
                game.questions = *total;
                break;
            }
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            if (tab >= 0) {
                game.misses.append({line.left(tab).toString(), line.mid(tab + 1).toString()});
                inMiss = true;
            } else if (inMiss && !line.isEmpty()) {
                // A line break typed into the answer: the game puts its empty
                // line only after the whole answer.
                game.misses.last().given += QLatin1Char('\n') + line.toString();
            } else {
                inMiss = false;
            }
        }
    } else {
        return std::nullopt;
    }
    ++i;
    if (i < lines.size() && isAsterisks(lines[i]))
        ++i;
    at = i;
    return game;
}

// A name typed with line breaks begins on the lines before its name line:
// after the closing asterisks of the entry before, or after the empty line
// that opens the log.
QString nameBefore(const Lines &lines, qsizetype from, qsizetype at, const QString &rest)
{
    qsizetype first = at;
    while (first > from && !lines[first - 1].isEmpty() && !isAsterisks(lines[first - 1]) &&
           !header(lines[first - 1]))
        --first;
    if (first == at || first == 0 || !(lines[first - 1].isEmpty() || isAsterisks(lines[first - 1])))
        return rest;
    // What is left of an entry cut short is no part of a name.
    for (qsizetype i = from; i < first; ++i) {
        if (startsEntry(lines, i))
            return rest;
    }
    QString name;
    for (qsizetype i = first; i < at; ++i)
        name += lines[i].toString() + QLatin1Char('\n');
    return name + rest;
}

// Typed text as the game now writes it, whatever an older version wrote.
void showControls(PlayedGame &game)
{
    game.player = ResultsEntry::visibleText(game.player);
    for (Miss &miss : game.misses) {
        miss.right = ResultsEntry::visibleText(miss.right);
        miss.given = ResultsEntry::visibleText(miss.given);
    }
}

} // namespace

QList<PlayedGame> parseLog(const QString &text)
{
    Lines lines = QStringView(text).split(QLatin1Char('\n'));
    for (QStringView &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    const DateReader dates(QLocale::system());
    QList<PlayedGame> games;
    qsizetype from = 0; // the first line no entry has taken
    for (qsizetype i = 0; i < lines.size();) {
        const qsizetype at = i;
        if (std::optional<PlayedGame> game = entry(lines, i, dates)) {
            game->player = nameBefore(lines, from, at, game->player);
            showControls(*game);
            games.append(std::move(*game));
            from = i;
        } else {
            ++i;
        }
    }
    return games;
}

QList<PlayedGame> parseLog(const QString &text, const QStringList &pendingEntries)
{
    QList<PlayedGame> games = parseLog(text);
    for (const QString &entry : pendingEntries) {
        for (PlayedGame &game : parseLog(entry)) {
            game.pending = true;
            games.append(std::move(game));
        }
    }
    return games;
}

QDate parseDate(QStringView text, const QLocale &locale)
{
    return DateReader(locale).read(text);
}

} // namespace Record

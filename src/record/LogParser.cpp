#include "record/LogParser.h"

#include "atlas/Atlas.h"

#include <QLocale>
#include <QRegularExpression>

#include <optional>

namespace Record {

namespace {

const QString NormalMark = QStringLiteral("  $$$$$");
const QString MissHeading = QStringLiteral("解 答\t  誤 答");
const QString PracticeCaption = QStringLiteral("苦手練習");

using Lines = QList<QStringView>;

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

std::optional<Header> header(QStringView line)
{
    const QList<QStringView> parts = line.split(QLatin1Char('\t'));
    if (parts.size() != 3)
        return std::nullopt;
    const QStringView date = parts[1].trimmed();
    const QTime time = QTime::fromString(parts[2].trimmed().toString(), QStringLiteral("H:mm:ss"));
    if (date.isEmpty() || !time.isValid())
        return std::nullopt;
    return Header{parts[0].toString(), date.toString(), time};
}

// "間違い  n/N" with the 48 spaces before it, or "N問 全問正解" / "N問 リトライ正解".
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
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+)問 (?:全問正解|リトライ正解)\\s*$"));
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
    if (caption.endsWith(NormalMark)) {
        caption.chop(NormalMark.size());
        if (caption.contains(QStringLiteral("順次モード")))
            game.kind = GameKind::Sequential;
        else if (caption.contains(QStringLiteral("ランダムモード")))
            game.kind = GameKind::Random;
        else
            game.kind = GameKind::Normal;
    } else {
        game.kind = withoutSet(caption.trimmed(), game.set) == PracticeCaption ? GameKind::Practice
                                                                                : GameKind::Retry;
    }
    game.caption = caption.toString();
    withoutSet(caption.trimmed(), game.set);
}

// The entry whose name line is lines[at]; on success, `at` is moved past it.
std::optional<PlayedGame> entry(const Lines &lines, qsizetype &at)
{
    const std::optional<Header> head = header(lines[at]);
    qsizetype i = at + 1;
    if (!head || i >= lines.size() || !lines[i].startsWith(QLatin1Char('\t')))
        return std::nullopt;
    PlayedGame game;
    game.player = head->player;
    game.dateText = head->dateText;
    game.date = parseDate(game.dateText);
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
        for (++i;; ++i) {
            if (i >= lines.size() || header(lines[i]))
                return std::nullopt; // cut short: the next entry begins
            const QStringView line = lines[i];
            if (const std::optional<int> total = countLine(line)) {
                game.questions = *total;
                break;
            }
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            if (tab >= 0)
                game.misses.append({line.left(tab).toString(), line.mid(tab + 1).toString()});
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

} // namespace

QList<PlayedGame> parseLog(const QString &text)
{
    Lines lines = QStringView(text).split(QLatin1Char('\n'));
    for (QStringView &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    QList<PlayedGame> games;
    for (qsizetype i = 0; i < lines.size();) {
        if (std::optional<PlayedGame> game = entry(lines, i))
            games.append(std::move(*game));
        else
            ++i;
    }
    return games;
}

QDate parseDate(QStringView text)
{
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})[/-](\\d{1,2})[/-](\\d{1,2})$"));
    const QRegularExpressionMatch match = ymd.match(text);
    if (match.hasMatch()) {
        return QDate(match.capturedView(1).toInt(), match.capturedView(2).toInt(),
                     match.capturedView(3).toInt());
    }
    return QLocale::system().toDate(text.toString(), QLocale::ShortFormat);
}

} // namespace Record

#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <utility>

namespace MissChart {

// One normal game as the chart shows it.
struct Game
{
    int misses = 0;
    QString when; // its date (and time), for the point's tool tip
};

// What an axis shows at the chart's present size.
struct Axis
{
    double min = 0;
    double max = 0;
    QList<int> labels; // whole numbers only
    QString title;
};

// The misses of each normal game in the order played: titled, axes captioned,
// a mark per game with its date in the tool tip. Drawn by hand, so that it
// needs no chart library on any system.
class View : public QWidget
{
    Q_OBJECT

  public:
    explicit View(QWidget *parent = nullptr);

    // Shows these games in place of those shown before.
    void setGames(const QList<Game> &games);

    QString title() const;
    QList<QPointF> points() const; // (game number, misses)
    // Whether every game has its mark; too many to tell apart get the line alone.
    bool marked() const;
    static constexpr int MarkSize = 9;

    // The layout for the present size.
    QRectF plotArea() const;
    Axis xAxis() const;
    Axis yAxis() const;
    QPointF position(const QPointF &point) const;
    // Every text drawn and the rectangle it takes.
    QList<std::pair<QString, QRectF>> texts() const;
    // The game under a point of the widget, as its tool tip tells it.
    QString toolTipAt(const QPointF &at) const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

  private:
    struct Layout;
    Layout layout() const;

    QList<Game> m_games;
    int m_top = 1;      // the largest miss count labelled
    int m_gameStep = 1; // between labelled game numbers
    int m_missStep = 1;
    QString m_days; // the first and last day played
};

// The chart for the record window, and the games it shows.
QWidget *create(QWidget *parent);
void show(QWidget *chart, const QList<Game> &games);

} // namespace MissChart

#pragma once

#include "learn/Round.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class QWidget;
struct GameResult;
namespace Atlas {
struct Layout;
}

enum class LearnMode { Explore, Find, Reading };

// What the learning windows ask of the program. They live in a module of
// their own, loaded when 学習 is first used, and reach the game's state only
// through this. Nothing here throws: the program shows what went wrong itself.
class LearnHost
{
  public:
    enum class Cue { Start, Retry, Right, Wrong, AllRight };

    virtual ~LearnHost() = default;

    virtual QString player() const = 0;
    virtual QDateTime now() const = 0;
    virtual quint32 randomSeed() = 0;
    virtual void play(Cue cue) = 0;
    // One finished answer, into the player's memory of towns.
    virtual void remember(const QString &setId, const QString &town, bool right, const QString &mode) = 0;
    // A finished round's entry, into the results log as a game's end puts it.
    virtual void saveRound(QWidget *parent, const GameResult &result) = 0;
    virtual std::optional<Learn::Score> bestRound(const QString &setId, Learn::Mode mode) = 0;
    // Keeps score as the best where it is better; whether it was.
    virtual bool keepIfBest(const QString &setId, Learn::Mode mode, const Learn::Score &score) = 0;
    // The window's size as "<width>x<height>", empty where none was kept.
    virtual QString windowSize() = 0;
    virtual void keepWindowSize(const QString &size) = 0;
};

// The learning window as the program sees it.
class LearnWindowApi
{
  public:
    virtual ~LearnWindowApi() = default;

    virtual QWidget *widget() = 0;
    // Shows the mode's page on this laid-out set, a new page each time.
    virtual void open(LearnMode mode, std::shared_ptr<const Atlas::Layout> layout) = 0;
};

// The module's entry point: a new learning window, a child window of parent,
// which owns it. The host outlives it.
extern "C" LearnWindowApi *zunkeraLearnWindow(LearnHost *host, QWidget *parent);

#pragma once

#include "learn/Scheduler.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

class QSqlError;
class QSqlQuery;

namespace Learn {

// One answer for one town of one set.
struct TownAnswer
{
    QString player;
    QString setId;
    QString town;
    bool right = false;
    QDateTime when;
    QString mode; // the kind of game it was given in
};

// The player's memory of every town, kept in an SQLite file of the player's
// own. Every answer is one transaction, so two copies of the program of one
// player take turns and a kill loses at most the answer being written.
class TownMemoryStore
{
  public:
    // progress.sqlite in the user's own data folder for the game.
    static QString defaultPath();

    // Opens the file, making it where it is missing. A file that is no
    // database of ours is moved aside, never deleted, and a new one made.
    explicit TownMemoryStore(const QString &path = defaultPath());
    ~TownMemoryStore();
    TownMemoryStore(const TownMemoryStore &) = delete;
    TownMemoryStore &operator=(const TownMemoryStore &) = delete;

    bool isOpen() const;
    QString errorString() const;
    QString path() const { return m_path; }
    // Where an unreadable file was moved this time; empty if none was.
    QString movedAside() const { return m_movedAside; }
    // No memory was built from the results log yet: call rebuild().
    bool needsBuilding() const;
    // When the memory was built from the results log; invalid if never.
    QDateTime builtFromLog() const;

    // Applies one finished answer to the town's memory and keeps it in the
    // history. False where it could not be written.
    bool answer(const QString &player, const QString &setId, const QString &town, bool right,
                const QDateTime &when, const QString &mode);
    // Builds the memory from the answers a results log implies, in one
    // transaction, together with any answers given since the file was made.
    // Does nothing where another copy of the program built it first.
    bool rebuild(const QList<TownAnswer> &answers);

    // The memory of every town of the set the player has answered, by name.
    QHash<QString, Memory> memories(const QString &player, const QString &setId) const;

  private:
    enum class State { Ready, Unreadable, Failed };
    State openFile();
    State probe();
    State createSchema(QSqlQuery &q);
    State failure(const QSqlError &error);
    bool moveAside();
    void closeFile();
    bool fail(const QString &what);

    QString m_path;
    QString m_name; // the connection's
    QString m_error;
    QString m_movedAside;
};

} // namespace Learn

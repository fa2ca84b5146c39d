#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLockFile;

// Entries of games that ended while the results log could not take them
// (another account held it too long, the folder was gone, the disk full),
// kept in the player's own data folder until a later save adds them. One
// file per log and player, replaced whole at every change, readable by the
// player alone: never in a program folder that others share.
class PendingEntries
{
  public:
    PendingEntries(const QString &logPath, const QString &player, const QString &folder = defaultFolder());

    // zunkera/pending in the player's data folder ($XDG_DATA_HOME).
    static QString defaultFolder();

    // True when entries may be kept: one look at the disk, no more.
    bool any() const;
    // The kept entries, in the order their games ended; nothing where they
    // are there but cannot be read now. A file that is not ours to read is
    // set aside under another name, never dropped.
    std::optional<QStringList> entries() const;
    // Those of entries whose text the log's text does not hold yet.
    static QStringList notIn(const QStringList &entries, const QString &logText);
    // The kept entries the log's text does not hold yet; none where they cannot be read.
    QStringList notYetIn(const QString &logText) const;
    // Those entries as the cumulative results show them after the log, each
    // followed by a line saying it is not in the log yet.
    QString shownAfter(const QString &logText) const;

    // Keeps one more entry after the others. Fails with the reason.
    void add(const QString &entry) const;
    // Forgets every kept entry, once the log holds them. False where the
    // file stays: harmless, as entries the log holds are not added again.
    bool forget() const;

    // Keeps other copies of the game of this account from changing the kept
    // entries while it lives; waits a few seconds for them.
    class Hold
    {
      public:
        explicit Hold(const PendingEntries &pending);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        bool ok() const { return m_ok; }

      private:
        std::unique_ptr<QLockFile> m_lock;
        bool m_ok = false;
    };

    QString filePath() const { return m_file; }
    // The line under an entry not in the log yet.
    static QString notInLogMark();
    // What a failure to save adds to its message when the game is kept.
    static QString keptMessage();

  private:
    QString m_logPath;
    QString m_player;
    QString m_folder;
    QString m_file;
};

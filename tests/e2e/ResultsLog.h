#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// One results entry as the player expects it in the log. The date and time
// are not known in advance: they must lie between notBefore and notAfter.
struct ExpectedEntry
{
    QString name;
    QString caption;
    bool retry = false;
    int questionTotal = 59;
    QStringList misses; // right name, TAB, typed text
    QString perfectName; // what a perfect practice or review calls itself
    QDateTime notBefore;
    QDateTime notAfter;
};

// Reads the plain text of an RTF file with an independent reader, the office
// suite's text export, normalised to LF line breaks without trailing breaks.
class OfficeReader
{
  public:
    bool read(const QString &rtfPath, QString *text);
    const char *error() const { return m_error.constData(); }

  private:
    QTemporaryDir m_dir;
    int m_count = 0;
    QByteArray m_error;
};

// Empty when the text is exactly these entries, one after another; otherwise
// what is wrong.
QString compareLog(const QString &text, const QList<ExpectedEntry> &entries);

// The municipality names in table order, from the build's database.
QStringList municipalities();

// Waits until the file's bytes differ from these; false on timeout.
bool waitForChange(const QString &path, const QByteArray &before, int timeoutMs = 15000);
QByteArray readFile(const QString &path);

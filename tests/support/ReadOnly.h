#pragma once

#include <QString>

// Makes a file or folder read-only for as long as it lives, also for root
// (who ignores permission bits): then it is made immutable instead.
class ReadOnly
{
public:
    explicit ReadOnly(QString path);
    ~ReadOnly();
    ReadOnly(const ReadOnly &) = delete;
    ReadOnly &operator=(const ReadOnly &) = delete;
    // False where the system did not let the test make it read-only.
    bool ok() const { return m_ok; }

private:
    QString m_path;
    bool m_immutable = false;
    bool m_ok = false;
};

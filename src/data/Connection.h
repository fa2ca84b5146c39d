#pragma once

#include <QSqlDatabase>
#include <QString>

// The connection to the municipality database file, opened read-only: a
// missing file is a failure and is never created as an empty database.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString ConnectionString;

    // Opens the file named by "data source=" in ConnectionString.
    void open();
    void close();
    bool isOpen() const;
    bool hasTable(const QString &table) const;
    QSqlDatabase database() const;

    static QString dataSourceOf(const QString &connectionString);

private:
    QString m_name;
};

#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

class Connection;

// A record set held in memory with a static cursor: the position is before the
// first record (BOF), on a record, or after the last (EOF). A record set that
// is not open refuses every operation.
class RecordSet : public QObject
{
    Q_OBJECT

public:
    enum class FieldType { Integer, Text };
    struct Field
    {
        QString name;
        FieldType type;
        int size; // characters of a text field
    };

    RecordSet() = default;

    // Fields of a record set that is built in memory; only before open().
    void appendField(const QString &name, FieldType type, int size = 0);
    // Opens an in-memory record set with no source and no records.
    void open();
    // Opens a table of the connection read-only with a static cursor.
    void openTable(Connection &connection, const QString &table);
    void close();
    bool isOpen() const { return m_open; }

    void moveFirst();
    void moveNext();
    void move(int records);
    bool eof() const;
    bool bof() const;
    int recordCount() const;

    const QVector<Field> &fields() const;
    QVariant field(int ordinal) const;
    QVariant field(const QString &name) const;

    void addNew();
    void setField(const QString &name, const QVariant &value);
    void update();

signals:
    // The current record changed (moved, or a record was added).
    void currentChanged();

private:
    void requireOpen() const;
    void requireCurrent() const;
    int ordinalOf(const QString &name) const;
    void setPosition(int position);

    bool m_open = false;
    QVector<Field> m_fields;
    QVector<QVector<QVariant>> m_records;
    int m_position = -1; // -1 BOF, count EOF
};

/*
 * Holds a table in memory as rows of QVariant, with a cursor m_position that is -1 before the
 * first row, 0 to count-1 on a row, or count after the last. A set is filled either by
 * appendField, open() and then addNew and setField, or in one go by openTable, which copies a
 * whole SQL table. Moving, reading and editing first check that the set is open, and reads and
 * writes also need a current row. Each move or edit emits currentChanged.
 */
#include "data/RecordSet.h"

#include "app/AppError.h"
#include "data/Connection.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

AppError closedObject()
{
    return AppError(QStringLiteral("オブジェクトが閉じている場合は、操作は許可されません。"));
}

AppError noCurrentRecord()
{
    return AppError(QStringLiteral("BOF と EOF のいずれかが True になっているか、または現在のレコードが"
                                   "削除されています。要求された操作には、現在のレコードが必要です。"));
}

AppError fieldNotFound()
{
    return AppError(QStringLiteral("要求された名前、または序数に対応する項目がコレクションで見つかりません。"));
}

AppError valueDoesNotFit()
{
    return AppError(QStringLiteral("複数ステップの操作でエラーが発生しました。各状態の値を確認してください。"));
}

} // namespace

// close() keeps m_fields, so fields appended after a close are added to the earlier ones.
void RecordSet::appendField(const QString &name, FieldType type, int size)
{
    if (m_open)
        throw AppError(QStringLiteral("オブジェクトが開いている場合は、操作は許可されません。"));
    m_fields.append({name, type, size});
}

// Position 0 with no records is both BOF and EOF.
void RecordSet::open()
{
    m_records.clear();
    m_position = 0;
    m_open = true;
    emit currentChanged();
}

void RecordSet::openTable(Connection &connection, const QString &table)
{
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table))) {
        if (!connection.hasTable(table))
            throw AppError(QStringLiteral("入力テーブルまたはクエリ '%1' が見つかりませんでした。").arg(table));
        throw AppError(QStringLiteral("テーブル '%1' を読み込めません: %2")
                           .arg(table, query.lastError().databaseText()));
    }
    const QSqlRecord layout = query.record();
    m_fields.clear();
    for (int i = 0; i < layout.count(); ++i) {
        // Only columns the driver reports as QString become Text; every other type is treated as
        // Integer, and a size of 0 leaves text unlimited in setField.
        const bool text = layout.field(i).metaType().id() == QMetaType::QString;
        m_fields.append({layout.fieldName(i), text ? FieldType::Text : FieldType::Integer, 0});
    }
    m_records.clear();
    while (query.next()) {
        QVector<QVariant> record;
        record.reserve(layout.count());
        for (int i = 0; i < layout.count(); ++i)
            record.append(query.value(i));
        m_records.append(record);
    }
    // A throw here leaves fields and records already replaced, but m_open and the position as they
    // were.
    if (query.lastError().isValid())
        throw AppError(QStringLiteral("テーブル '%1' を読み込めません: %2")
                           .arg(table, query.lastError().databaseText()));
    m_open = true;
    m_position = 0;
    emit currentChanged();
}

void RecordSet::close()
{
    requireOpen();
    m_open = false;
    m_records.clear();
    m_position = -1;
}

void RecordSet::moveFirst()
{
    requireOpen();
    if (m_records.isEmpty())
        throw noCurrentRecord();
    setPosition(0);
}

void RecordSet::moveNext()
{
    requireOpen();
    if (eof())
        throw noCurrentRecord();
    setPosition(m_position + 1);
}

void RecordSet::move(int records)
{
    requireOpen();
    // Zero is refused at either end. The sum is taken in 64 bits so it cannot overflow, and is
    // then clamped: at position 2 of 5 records, move(10) targets 12 and lands on 5 (EOF), and
    // move(-10) targets -8 and lands on -1 (BOF).
    if ((records >= 0 && eof()) || (records <= 0 && bof()))
        throw noCurrentRecord();
    const qint64 target = static_cast<qint64>(m_position) + records;
    setPosition(static_cast<int>(qBound<qint64>(-1, target, m_records.size())));
}

bool RecordSet::eof() const
{
    requireOpen();
    return m_position >= m_records.size();
}

bool RecordSet::bof() const
{
    requireOpen();
    // An empty set counts as BOF even at position 0.
    return m_position < 0 || m_records.isEmpty();
}

int RecordSet::recordCount() const
{
    requireOpen();
    return m_records.size();
}

const QVector<RecordSet::Field> &RecordSet::fields() const
{
    return m_fields;
}

QVariant RecordSet::field(int ordinal) const
{
    requireOpen();
    if (ordinal < 0 || ordinal >= m_fields.size())
        throw fieldNotFound();
    requireCurrent();
    return m_records[m_position][ordinal];
}

QVariant RecordSet::field(const QString &name) const
{
    requireOpen();
    return field(ordinalOf(name));
}

void RecordSet::addNew()
{
    requireOpen();
    // The new row starts with one null QVariant per field and becomes current.
    m_records.append(QVector<QVariant>(m_fields.size()));
    setPosition(m_records.size() - 1);
}

void RecordSet::setField(const QString &name, const QVariant &value)
{
    requireOpen();
    const int ordinal = ordinalOf(name);
    requireCurrent();
    const Field &def = m_fields[ordinal];
    QVariant stored;
    if (def.type == FieldType::Integer) {
        bool ok = false;
        // A value that does not convert is a type mismatch; one that converts but lies outside the
        // 32-bit range, such as 3000000000, does not fit.
        const qlonglong number = value.toLongLong(&ok);
        if (!ok)
            throw Errors::typeMismatch();
        if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            throw valueDoesNotFit();
        stored = static_cast<int>(number);
    } else {
        const QString text = value.toString();
        // The limit counts UTF-16 code units of the QString; a size of 0 means no limit.
        if (def.size > 0 && text.size() > def.size)
            throw valueDoesNotFit();
        stored = text;
    }
    m_records[m_position][ordinal] = stored;
    emit currentChanged();
}

// Only checks state: setField has already stored the values.
void RecordSet::update()
{
    requireOpen();
    requireCurrent();
}

void RecordSet::requireOpen() const
{
    if (!m_open)
        throw closedObject();
}

void RecordSet::requireCurrent() const
{
    if (m_position < 0 || m_position >= m_records.size())
        throw noCurrentRecord();
}

// Names match case-insensitively, and the first match wins when two fields share a name.
int RecordSet::ordinalOf(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw fieldNotFound();
}

void RecordSet::setPosition(int position)
{
    m_position = position;
    emit currentChanged();
}

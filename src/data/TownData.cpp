/*
 * Opens the Jet database and keeps the municipality table and two working lists, one for misses
 * and one for retries, in AppState as owned record sets. rsOPEN builds the table either from the
 * laid-out set's towns or from the database table, checks it against the expected number of towns,
 * then installs it and marks it open; rsClose releases all three. The working lists share an Id
 * and a name field, so appendCopy can copy the current record of any of these sets into them. rs
 * turns a missing record set into the object-not-set error the callers rely on.
 */
#include "data/TownData.h"

#include "app/AppError.h"
#include "app/AppState.h"
#include "app/Trap.h"
#include "data/Connection.h"
#include "data/RecordSet.h"

#include <QDir>
#include <QVector>

using namespace TownData;

void openDatabase(AppState &app)
{
    // openDatabase must run before rsOPEN, which refuses with the object-not-set error while the
    // connection is null.
    app.dbConnection = std::make_unique<Connection>();
    app.dbConnection->ConnectionString = QStringLiteral("provider=microsoft.jet.oledb.4.0;")
                                         + QStringLiteral("data source=") + app.path(DatabaseFile);
    app.dbConnection->open();
    // Until rsOPEN replaces it, TownTable is an unopened record set and TableOpen stays false, so
    // rsClose will not close it.
    app.TownTable = std::make_unique<RecordSet>();
    app.MissList = newWorkingList();
    app.RetryList = newWorkingList();
}

void rsOPEN(AppState &app, Services &services, QWidget *parent)
{
    trap(services, parent, [&] {
        if (!app.dbConnection)
            throw Errors::objectNotSet();
        std::unique_ptr<RecordSet> table;
        if (app.Set.layout) {
            table = atlasTable(app.Set.layout->towns);
        } else {
            table = std::make_unique<RecordSet>();
            table->openTable(*app.dbConnection, Table);
        }
        // Validation runs on the local table before it is installed, so a rejected table leaves
        // TownTable and TableOpen as they were. The expected count is the layout's number of
        // towns, or Towns (59) for the database table.
        validateTownTable(*table, app.Set.layout ? int(app.Set.layout->towns.size()) : Towns);
        app.TableOpen = true;
        app.TownTable = std::move(table);
    });
}

void rsClose(AppState &app, Services &services, QWidget *parent)
{
    trap(services, parent, [&] {
        // Closed only when opened, since TownTable may still be the unopened set from
        // openDatabase.
        if (app.TableOpen)
            rs(app.TownTable).close();
        rs(app.RetryList).close();
        rs(app.MissList).close();
        app.TownTable.reset();
        app.RetryList.reset();
        app.MissList.reset();
    });
}

std::unique_ptr<RecordSet> newWorkingList()
{
    auto list = std::make_unique<RecordSet>();
    // Both working lists get this shape, which is what appendCopy writes into.
    list->appendField(IdField, RecordSet::FieldType::Integer);
    list->appendField(NameField, RecordSet::FieldType::Text, NameSize);
    list->open();
    return list;
}

void recreateList(std::unique_ptr<RecordSet> &list)
{
    // rs throws on a null list, so recreateList needs a list that is already set.
    rs(list).close();
    list.reset();
    list = newWorkingList();
}

void appendCopy(RecordSet &list, const RecordSet &source)
{
    // Copies the record at source's current position; the caller positions source.
    const QVariant id = source.field(QStringLiteral("Id"));
    const QVariant name = source.field(NameField);
    list.addNew();
    list.setField(QStringLiteral("Id"), id);
    list.setField(NameField, name);
    list.update();
}

std::unique_ptr<RecordSet> atlasTable(const QVector<Atlas::Town> &towns)
{
    auto table = std::make_unique<RecordSet>();
    table->appendField(QStringLiteral("Id"), RecordSet::FieldType::Integer);
    table->appendField(NameField, RecordSet::FieldType::Text, NameSize);
    table->open();
    for (int i = 0; i < towns.size(); ++i) {
        table->addNew();
        // Ids count from 1, so Id k is towns[k - 1]; three towns get the Ids 1, 2 and 3.
        table->setField(QStringLiteral("Id"), i + 1);
        table->setField(NameField, towns[i].name);
        table->update();
    }
    // Left at its first record, which is where validation starts and how rsOPEN installs it.
    table->moveFirst();
    return table;
}

void validateTownTable(RecordSet &table, int towns)
{
    const auto refuse = [](const QString &problem) {
        return AppError(QStringLiteral("テーブル '%1' が正しくありません: %2").arg(Table, problem));
    };
    const auto &fields = table.fields();
    const bool hasName = std::any_of(fields.begin(), fields.end(), [](const RecordSet::Field &f) {
        return f.name.compare(NameField, Qt::CaseInsensitive) == 0;
    });
    // The name field is matched case-insensitively, and a table with no fields at all is refused
    // the same way.
    if (fields.isEmpty() || !hasName)
        throw refuse(QStringLiteral("フィールド '%1' がありません。").arg(NameField));
    if (table.recordCount() != towns)
        throw refuse(QStringLiteral("レコードが %1 件あります (%2 件のはずです)。")
                         .arg(table.recordCount())
                         .arg(towns));
    RecordSet &cursor = table;
    // towns + 1 slots so an Id from 1 to towns indexes seen directly; slot 0 is never used.
    QVector<bool> seen(towns + 1, false);
    cursor.moveFirst();
    for (int row = 1; !cursor.eof(); ++row, cursor.moveNext()) {
        bool ok = false;
        // The Id is read from the first field by position, not by name.
        const QVariant idValue = cursor.field(0);
        const int id = idValue.toInt(&ok);
        // A fractional Id would be rounded onto another municipality's marker.
        if (!ok || id < 1 || id > towns || idValue.toDouble() != id)
            throw refuse(QStringLiteral("%1 行目の Id '%2' が 1 から %3 の範囲にありません。")
                             .arg(row)
                             .arg(idValue.toString())
                             .arg(towns));
        if (seen[id])
            throw refuse(QStringLiteral("Id %1 が重複しています。").arg(id));
        seen[id] = true;
        const QString name = cursor.field(NameField).toString();
        if (name.isEmpty())
            throw refuse(QStringLiteral("Id %1 の市区町村名が空です。").arg(id));
        if (name.size() > NameSize)
            throw refuse(QStringLiteral("Id %1 の市区町村名が %2 文字を超えています。").arg(id).arg(NameSize));
    }
    // Rewound so the caller finds the table at its first record.
    cursor.moveFirst();
}

RecordSet &rs(const std::unique_ptr<RecordSet> &set)
{
    if (!set)
        throw Errors::objectNotSet();
    return *set;
}

#pragma once

#include "atlas/Atlas.h"

#include <QString>

#include <memory>

class QWidget;
class RecordSet;
struct AppState;
struct Services;

namespace TownData {
inline const QString DatabaseFile = QStringLiteral("/kestoradaze.mdb");
inline const QString Table = QStringLiteral("tyouson");
inline const QString NameField = QStringLiteral("市区町村");
inline const QString IdField = QStringLiteral("ID");
constexpr int Towns = 59;
constexpr int NameSize = 50;
} // namespace TownData

// Creates the connection, opens the database file, and creates the unopened
// table and the two empty working lists.
void openDatabase(AppState &app);

// Opens the municipality table of the question set as TownTable: the
// database's for the specified set, refused unless exactly its 59
// municipalities; for any other set its municipalities in code order.
void rsOPEN(AppState &app, Services &services, QWidget *parent);

// Closes and releases the table and both working lists.
void rsClose(AppState &app, Services &services, QWidget *parent);

// A new, open, empty working list with the fields "ID" and "市区町村".
std::unique_ptr<RecordSet> newWorkingList();

// Closes a working list and replaces it by a new empty one.
void recreateList(std::unique_ptr<RecordSet> &list);

// Appends to a working list a copy of the current record of source.
void appendCopy(RecordSet &list, const RecordSet &source);

// Fails with a description of the first way the table is not the given
// number of municipalities with the Ids 1 to that number.
void validateTownTable(RecordSet &table, int towns = TownData::Towns);

// The table of a laid-out set: Id i is the municipality of marker i.
std::unique_ptr<RecordSet> atlasTable(const QVector<Atlas::Town> &towns);

// The pointed record set, or the failure of using an unset object reference.
RecordSet &rs(const std::unique_ptr<RecordSet> &set);

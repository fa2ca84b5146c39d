#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;
struct Services;

// Saving what the record window exports: one dialog, one way of writing.
namespace ExportFile {

// Spreadsheet programs read a CSV file as UTF-8 only when it starts with this mark.
inline const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// The folder an export proposes: the documents folder, made if missing.
QString folder();

// Asks where to save a file of that suffix ("csv", "pdf"), proposing `name` in
// the export folder, then writes the bytes `make` gives whole or not at all
// and tells the player where they went. A failure is shown as the error trap
// shows it.
void save(Services &services, QWidget *parent, const QString &title, const QString &suffix,
          const QString &name, const std::function<QByteArray()> &make);

} // namespace ExportFile

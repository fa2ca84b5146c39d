/*
 * Asks for a save path and writes an export there whole. save runs the dialog inside the error
 * trap and calls make only once a path is chosen, so a cancel writes nothing and any failure shows
 * as the trap shows it.
 */
#include "ui/ExportFile.h"

#include "app/AppError.h"
#include "app/Services.h"
#include "app/Trap.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

namespace ExportFile {

QString folder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Where no documents location is known or it cannot be made, the home folder is used instead.
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    return QDir::homePath();
}

namespace {

QString ask(Services &services, QWidget *parent, const QString &title, const QString &suffix,
            const QString &name)
{
    QFileDialog dialog(parent, title, folder(),
                       QStringLiteral("%1 ファイル (*.%2)").arg(suffix.toUpper(), suffix));
    dialog.setObjectName(QStringLiteral("dlgExport"));
    // The same dialog everywhere, one that the tests can answer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(name);
    services.modal.showModal(dialog);
    // A cancel gives an empty path, which save takes as nothing to write.
    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void write(Services &services, QWidget *parent, const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile replaces path only on commit, so a short write or a failed commit leaves any
    // earlier file at that path untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Errors::fileAccess(path);
    MsgBox(services, parent,
           QStringLiteral("次のファイルに書き出しました。\r%1").arg(QDir::toNativeSeparators(path)),
           MsgButtons::Ok, MsgIcon::Information);
}

} // namespace

void save(Services &services, QWidget *parent, const QString &title, const QString &suffix,
          const QString &name, const std::function<QByteArray()> &make)
{
    trap(services, parent, [&] {
        const QString path = ask(services, parent, title, suffix, name);
        if (!path.isEmpty())
            write(services, parent, path, make());
    });
}

} // namespace ExportFile

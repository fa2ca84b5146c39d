#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one failure type of the program. Its description is what the error trap
// shows the player, worded as the platform words its run-time errors.
class AppError : public std::exception
{
public:
    explicit AppError(QString description);
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

namespace Errors {
AppError fileNotFound(const QString &path);
AppError fileAccess(const QString &path);
// The same, with the system's reason for the failure on a line of its own.
AppError fileAccess(const QString &path, const QString &reason);
AppError invalidPicture(const QString &path);
AppError overflow();
AppError subscriptOutOfRange();
AppError objectNotSet();
AppError typeMismatch();
} // namespace Errors

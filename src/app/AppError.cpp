/*
 * Builds the program's error values. The constructor keeps the description and makes a UTF-8 copy
 * that what() hands out. Each Errors function fills in a fixed message, with the path put in where
 * one is taken.
 */
#include "app/AppError.h"

// m_utf8 is built from m_description, which is declared first, so it is initialised first.
AppError::AppError(QString description)
    : m_description(std::move(description)), m_utf8(m_description.toUtf8())
{
}

namespace Errors {

AppError fileNotFound(const QString &path)
{
    return AppError(QStringLiteral("ファイル '%1' が見つかりません。").arg(path));
}

AppError fileAccess(const QString &path)
{
    return AppError(QStringLiteral("パス/ファイル アクセス エラーです。'%1' を開けません。").arg(path));
}

AppError fileAccess(const QString &path, const QString &reason)
{
    // Reuses the one-argument text and puts the reason after a carriage return.
    return AppError(fileAccess(path).description() + QLatin1Char('\r') + reason);
}

AppError invalidPicture(const QString &path)
{
    return AppError(QStringLiteral("ピクチャが不正です。'%1' を読み込めません。").arg(path));
}

AppError overflow()
{
    return AppError(QStringLiteral("オーバーフローしました。"));
}

AppError subscriptOutOfRange()
{
    return AppError(QStringLiteral("インデックスが有効範囲にありません。"));
}

AppError objectNotSet()
{
    return AppError(QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。"));
}

AppError typeMismatch()
{
    return AppError(QStringLiteral("型が一致しません。"));
}

} // namespace Errors

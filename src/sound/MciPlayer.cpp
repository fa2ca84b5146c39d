/*
 * Tracks whether a player is open and passes its commands on to the sound output: open checks
 * FileName first, commands to a closed player are dropped, and close is still passed on after the
 * state is cleared.
 */
#include "sound/MciPlayer.h"

#include "app/AppError.h"
#include "sound/SoundOutput.h"

#include <QFile>
#include <QFileInfo>

MciPlayer::MciPlayer(QString name, SoundOutput &output) : m_name(std::move(name)), m_output(output)
{
}

void MciPlayer::checkWaveFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        throw Errors::fileNotFound(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Errors::fileAccess(path);
    const QByteArray header = file.read(12);
    // Bytes 0 to 3 must read RIFF and bytes 8 to 11 WAVE; a file shorter than 12 bytes fails too.
    if (header.size() < 12 || !header.startsWith("RIFF") || header.mid(8, 4) != "WAVE")
        throw AppError(QStringLiteral("'%1' はウェーブ形式のサウンド ファイルではありません。").arg(path));
}

void MciPlayer::Command(const QString &command)
{
    const QString verb = command.toLower();
    if (verb == QLatin1String("open")) {
        checkWaveFile(FileName);
        m_open = true;
    } else if (!m_open) {
        return;
    } else if (verb == QLatin1String("close")) {
        m_open = false;
    }
    m_output.command(m_name, command, FileName);
}

#pragma once

#include <QString>

class SoundOutput;

// A wave-sound player driven by text commands: "Open", "play", "prev" (back to
// the start), "stop" and "close". A command to a player that is not open does
// nothing.
class MciPlayer
{
public:
    MciPlayer(QString name, SoundOutput &output);

    bool Notify = false;
    bool Wait = false;
    QString DeviceType;
    QString FileName;

    // Sends a command; "Open" fails if the file is missing or not a wave file.
    void Command(const QString &command);
    bool isOpen() const { return m_open; }
    const QString &name() const { return m_name; }

    // Fails unless path is a readable RIFF/WAVE file.
    static void checkWaveFile(const QString &path);

private:
    QString m_name;
    SoundOutput &m_output;
    bool m_open = false;
};

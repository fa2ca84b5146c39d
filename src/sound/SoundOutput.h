#pragma once

#include <QString>

// Where the sound players' commands go. The real one plays the files; a test
// one records the commands.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // player: the player's name; command: as sent ("Open", "play", "prev",
    // "stop", "close"); file: the player's file name at the time.
    virtual void command(const QString &player, const QString &command, const QString &file) = 0;
};

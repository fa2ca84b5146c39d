#pragma once

#include "sound/SoundOutput.h"

#include <QHash>

class QSoundEffect;

// Plays each player's file through a sound effect of its own. Without an audio
// device nothing is heard and nothing is reported.
class QtSoundOutput : public SoundOutput
{
public:
    QtSoundOutput();
    ~QtSoundOutput() override;
    void command(const QString &player, const QString &command, const QString &file) override;

private:
    QHash<QString, QSoundEffect *> m_effects;
};

#pragma once

#include "sound/SoundOutput.h"

#include <memory>

// The sound module's entry point: a new sound output, owned by the caller.
extern "C" SoundOutput *zunkeraSoundOutput();

// Plays through the sound module, loaded on the first command. Without the
// module the game is silent, as without an audio device; why is said once on
// the error output.
class SoundModule : public SoundOutput
{
public:
    void command(const QString &player, const QString &command, const QString &file) override;

private:
    std::unique_ptr<SoundOutput> m_output;
    bool m_tried = false;
};

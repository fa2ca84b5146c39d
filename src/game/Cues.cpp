/*
 * Plays an MCI cue, then rewinds it for its next use.
 */
#include "game/Cues.h"

#include "sound/MciPlayer.h"

void playCue(MciPlayer &player)
{
    player.Command(QStringLiteral("play"));
    player.Command(QStringLiteral("prev"));
}

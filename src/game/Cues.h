#pragma once

class MciPlayer;

// Playing a cue is "play" then at once "prev", so the next play starts from the beginning.
void playCue(MciPlayer &player);

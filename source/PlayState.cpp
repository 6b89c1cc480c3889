/*
 * Defines the play state's statics with their starting values. They belong to no single state
 * object and carry over between songs, so whoever leaves a song resets them, as the pause and
 * game-over screens do with deathCounter.
 */
#include "PlayState.hpp"

flx::Dynamic PlayState::SONG;
bool PlayState::isStoryMode = false;
int PlayState::storyWeek = 0;
std::vector<std::string> PlayState::storyPlaylist;
int PlayState::storyDifficulty = 1;
std::string PlayState::curStage = "";
bool PlayState::isPixelStage = false;
double PlayState::daPixelZoom = 6;
int PlayState::STRUM_X = 42;
int PlayState::STRUM_X_MIDDLESCROLL = -278;
bool PlayState::practiceMode = false;
bool PlayState::usedPractice = false;
bool PlayState::changedDifficulty = false;
bool PlayState::cpuControlled = false;
int PlayState::campaignScore = 0;
int PlayState::campaignMisses = 0;
bool PlayState::seenCutscene = false;
int PlayState::deathCounter = 0;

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

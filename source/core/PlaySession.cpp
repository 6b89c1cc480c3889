/*
 * Gives storage and starting values to the shared state of the current song; storyDifficulty
 * starts at 1 of 0..3.
 */
#include "core/PlaySession.hpp"

int PlaySession::STRUM_X = 42;
int PlaySession::STRUM_X_MIDDLESCROLL = -278;
std::string PlaySession::curStage = "";
bool PlaySession::isPixelStage = false;
flx::Dynamic PlaySession::SONG;
int PlaySession::storyWeek = 0;
int PlaySession::storyDifficulty = 1;
double PlaySession::daPixelZoom = 6;
int PlaySession::curWeek = 0;
std::map<std::string, bool> PlaySession::weekCompleted;

#pragma once
// Stand-in for the play state: only the statics that the game core reads.
// The song-play work replaces it with the real state.
#include <string>
#include <vector>

#include "core/Dynamic.hpp"

struct PlayState {
    static flx::Dynamic SONG;  // the ChartSong being played, or null
    static bool isStoryMode;
    static int storyWeek;
    static std::vector<std::string> storyPlaylist;
    static int storyDifficulty;  // 0..3
    static std::string curStage;
    static bool isPixelStage;
    static double daPixelZoom;
    static int STRUM_X;
    static int STRUM_X_MIDDLESCROLL;
    static bool practiceMode;
    static bool usedPractice;
    static bool changedDifficulty;
    static bool cpuControlled;
    static int campaignScore;
    static int campaignMisses;
    static bool seenCutscene;
    static int deathCounter;
};

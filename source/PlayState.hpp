#pragma once
// Stand-in for the play state: the statics the rest of the game reads, and an
// empty state to switch to. The song-play work replaces it with the real state.
#include <string>
#include <vector>

#include "MusicBeatState.hpp"
#include "core/Dynamic.hpp"

class PlayState : public MusicBeatState {
public:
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

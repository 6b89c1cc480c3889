#pragma once
// What the playfield objects, readers and cut-scenes read of the song being
// played: the chart, its stage, week and difficulty. Whoever starts a song sets
// it; PlayState shows the same variables as its own statics, so scripts and
// menus keep one name for each.
#include <map>
#include <string>

#include "core/Dynamic.hpp"

struct PlaySession {
    static int STRUM_X;
    static int STRUM_X_MIDDLESCROLL;
    static std::string curStage;
    static bool isPixelStage;
    static flx::Dynamic SONG;  // the ChartSong being played, or null
    static int storyWeek;
    static int storyDifficulty;  // 0..3
    static double daPixelZoom;
    // The story menu's week and the weeks completed, by week file name; the
    // story menu shows them as its own statics.
    static int curWeek;
    static std::map<std::string, bool> weekCompleted;
};

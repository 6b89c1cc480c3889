#pragma once
// Week files (mods/weeks/ first, then assets/weeks/) and the registry of the
// weeks visible in one mode. The order file is only the packaged
// assets/weeks/weekList.txt; weeks it does not name follow in listing order.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "chart/WeekSongEntry.hpp"
#include "chart/WeekSpec.hpp"

struct WeekData {
    static std::map<std::string, WeekSpec> weeksLoaded;  // by week name
    static std::vector<std::string> weeksList;           // load order; index = PlayState::storyWeek

    // Rebuilds the registry for story mode (true) or free play (false).
    // Missing or empty week files are skipped; bad JSON throws flx::JsonError.
    static void reloadWeekFiles(bool isStoryMode = false);
    // The parsed file, or null when it does not exist or is empty.
    static WeekSpec getWeekFile(const std::string& path);
    // A new week with the template content, its keys in the order a saved template keeps.
    static WeekSpec createWeekFile();
    // weeksList[PlayState::storyWeek], or nullopt outside the list.
    static std::optional<std::string> getWeekFileName();
    // The loaded week of that name, or null.
    static WeekSpec getCurrentWeek();
};

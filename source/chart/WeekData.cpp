/*
 * Builds the list of weeks on offer from the files on disk and tells which one is current.
 * reloadWeekFiles fills the map and the ordered list together, first by the order file and then by
 * folder listing. PlaySession::storyWeek is an index into the list, and the name found there is
 * the key into the map, so a reload for the other mode can change what the same index means.
 */
#include "chart/WeekData.hpp"

#include "assets/AssetPath.hpp"
#include "assets/FileSystem.hpp"
#include "core/CoolUtil.hpp"
#include "core/Json.hpp"
#include "core/PlaySession.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"

std::map<std::string, WeekSpec> WeekData::weeksLoaded;
std::vector<std::string> WeekData::weeksList;

namespace {

// The order is the priority: the first folder to register a name keeps it, so a mods week replaces
// the packaged one of the same name.
const char* const WEEK_FOLDERS[] = {"mods/weeks", "assets/weeks"};

// Each mode asks only for its own flag, so a week hidden in free play can still show in story
// mode.
bool visible(const WeekSpec& week, bool isStoryMode) {
    return !week.get(isStoryMode ? "hideStoryMode" : "hideFreeplay").asBool();
}

}  // namespace

void WeekData::reloadWeekFiles(bool isStoryMode) {
    // Both are emptied together, or weeks of the previous mode would stay on offer.
    weeksList.clear();
    weeksLoaded.clear();

    auto take = [&](const std::string& name, const std::string& path) {
        WeekSpec week = getWeekFile(path);
        // Leaves before touching either container, so the name stays free: a file that is missing,
        // broken or hidden in one folder lets the next folder supply the week.
        if (week.isNull() || !visible(week, isStoryMode)) return;
        weeksLoaded[name] = week;
        weeksList.push_back(name);
    };

    for (const std::string& name : CoolUtil::coolTextFile("assets/weeks/weekList.txt")) {
        // A name that would leave weeks/ names no week file: skipped like a missing one.
        if (const auto problem = flx::AssetPath::problem(name + ".json")) {
            FLX_TRACE("Skipped week \"" << name << "\" of weekList.txt: " << *problem);
            continue;
        }
        for (const char* folder : WEEK_FOLDERS)
            if (!weeksLoaded.count(name)) take(name, flx::AssetPath::join(folder, name + ".json"));
    }

    // The second pass picks up weeks the order file does not name. Names already registered are
    // passed over, so a week is not listed twice.
    for (const char* folder : WEEK_FOLDERS) {
        if (!flx::FileSystem::isDirectory(folder)) continue;
        for (const std::string& entry : flx::FileSystem::readDirectory(folder)) {
            const std::string path = flx::AssetPath::join(folder, entry);
            if (flx::FileSystem::isDirectory(path) || !entry.ends_with(".json")) continue;
            // Cuts the five characters of ".json", so "week1.json" is registered as "week1".
            const std::string name = entry.substr(0, entry.size() - 5);
            if (!weeksLoaded.count(name)) take(name, path);
        }
    }
}

WeekSpec WeekData::getWeekFile(const std::string& path) {
    if (!flx::FileSystem::isFile(path)) return {};
    const auto text = flx::FileSystem::getContent(path);
    // An unreadable or empty file is treated like a missing one, without a trace; broken content
    // below is traced.
    if (!text || text->empty()) return {};
    // A broken week from a mod is skipped so that the other weeks still list.
    try {
        WeekSpec week = flx::Json::parse(*text, path);
        if (!week.isRecord()) {
            FLX_TRACE("Skipped week file " << path << ": not a JSON object");
            return {};
        }
        return week;
    } catch (const flx::JsonError& e) {
        FLX_TRACE("Skipped week file " << e.what());
        return {};
    }
}

WeekSpec WeekData::createWeekFile() {
    auto song = [](const char* name) {
        return flx::Dynamic::array({name, "dad", flx::Dynamic::array({146, 113, 253})});
    };
    return flx::Dynamic::record({
        {"songs", flx::Dynamic::array({song("Vorlimp"), song("Glisk"), song("Ferrow Obrin")})},
        {"hideFreeplay", false},
        {"weekBackground", "stage"},
        {"weekCharacters", flx::Dynamic::array({"dad", "bf", "gf"})},
        {"storyName", "Your New Week"},
        {"weekName", "Custom Week"},
        {"freeplayColor", flx::Dynamic::array({146, 113, 253})},
        {"hideStoryMode", false},
        {"weekBefore", "tutorial"},
        {"startUnlocked", true},
    });
}

std::optional<std::string> WeekData::getWeekFileName() {
    const int i = PlaySession::storyWeek;
    // A reload can shorten the list under an unchanged index, for instance index 5 with four weeks
    // left, so the range is tested at each call.
    if (i < 0 || i >= static_cast<int>(weeksList.size())) return std::nullopt;
    return weeksList[static_cast<std::size_t>(i)];
}

WeekSpec WeekData::getCurrentWeek() {
    const auto name = getWeekFileName();
    if (!name) return {};
    // Looked up with find because operator[] would add an empty week for an unknown name.
    auto it = weeksLoaded.find(*name);
    return it == weeksLoaded.end() ? WeekSpec() : it->second;
}

FLX_STATICS(WeekData) {
    staticField("weeksLoaded", &WeekData::weeksLoaded);
    staticField("weeksList", &WeekData::weeksList);
    staticMethod("reloadWeekFiles", &WeekData::reloadWeekFiles, {false});
    staticMethod("getWeekFile", &WeekData::getWeekFile);
    staticMethod("createWeekFile", &WeekData::createWeekFile);
    // Wrapped so that nullopt reaches scripts as null.
    staticMethod("getWeekFileName", [] {
        const auto name = WeekData::getWeekFileName();
        return name ? flx::Dynamic(*name) : flx::Dynamic();
    });
    staticMethod("getCurrentWeek", &WeekData::getCurrentWeek);
}

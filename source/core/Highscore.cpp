/*
 * Keeps best results in three in-memory maps and copies the whole changed map to the save slot
 * after every set. Song and week entries share one key form, built by formatSong from name and
 * difficulty; the plain setters take a finished key, the other calls build it. load() must run
 * before the first change, because a store replaces the saved record with whatever the map holds
 * at that moment. Getters are not pure reads: an unknown key is first stored as 0.
 */
#include "core/Highscore.hpp"

#include <cctype>

#include "core/CoolUtil.hpp"
#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "save/FlxSave.hpp"

std::map<std::string, int> Highscore::weekScores;
std::map<std::string, int> Highscore::songScores;
std::map<std::string, double> Highscore::songRating;

namespace {

template <class V>
flx::Dynamic toRecord(const std::map<std::string, V>& map) {
    flx::Dynamic r = flx::Dynamic::record();
    for (const auto& [k, v] : map) r.set(k, v);
    return r;
}

// Without a save slot the change lives in memory only. The flush follows each set at once, so a
// result is not left waiting for a later write.
template <class V>
void store(const char* name, const std::map<std::string, V>& map) {
    if (!flx::FlxG::save) return;
    flx::FlxG::save->data.set(name, toRecord(map));
    flx::FlxG::save->flush();
}

// A saved map of the wrong shape (hand-edited or foreign) is skipped.
template <class V>
void restore(const char* name, std::map<std::string, V>& map) {
    if (!flx::FlxG::save) return;
    const flx::Dynamic saved = flx::FlxG::save->data.get(name);
    if (saved.isNull()) return;
    if (!saved.isRecord()) {
        FLX_TRACE("Ignoring saved \"" << name << "\": not a map");
        return;
    }
    // Filled aside and moved in at the end, so one entry that is not a number leaves the live map
    // as it was instead of half replaced.
    std::map<std::string, V> out;
    for (const auto& [k, v] : saved.entries()) {
        if (!v.isNumber()) {
            FLX_TRACE("Ignoring saved \"" << name << "\": " << k << " is not a number");
            return;
        }
        // The value type picks the reader at compile time: scores come back as int, ratings keep
        // their fraction.
        if constexpr (std::is_same_v<V, int>)
            out[k] = v.asInt();
        else
            out[k] = v.asFloat();
    }
    map = std::move(out);
}

}  // namespace

// "Boss Fight" becomes "boss-fight" plus the second cell of the difficulty's row. Names differing
// only in case, or in blank against dash, therefore share one entry. Changing this form would
// orphan the entries already saved.
std::string Highscore::formatSong(const std::string& song, int diff) {
    std::string key;
    key.reserve(song.size() + 6);
    for (char c : song)
        key += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key + CoolUtil::difficultyStuff.at(diff).at(1).asString();
}

void Highscore::setScore(const std::string& key, int score) {
    songScores[key] = score;
    store("songScores", songScores);
}

void Highscore::setWeekScore(const std::string& key, int score) {
    weekScores[key] = score;
    store("weekScores", weekScores);
}

void Highscore::setRating(const std::string& key, double rating) {
    songRating[key] = rating;
    store("songRating", songRating);
}

// Writes zeros and keeps the entries. Each setter stores and flushes its own map, so one reset
// flushes twice.
void Highscore::resetSong(const std::string& song, int diff) {
    const std::string key = formatSong(song, diff);
    setScore(key, 0);
    setRating(key, 0);
}

void Highscore::resetWeek(const std::string& week, int diff) {
    setWeekScore(formatSong(week, diff), 0);
}

void Highscore::saveScore(const std::string& song, int score, int diff, double rating) {
    const std::string key = formatSong(song, diff);
    auto it = songScores.find(key);
    // Only a strictly higher score gets past this. With 5000 stored, another 5000 changes nothing,
    // not even the rating, so the rating kept belongs to the best score and not to the best
    // accuracy.
    if (it != songScores.end() && !(it->second < score)) return;
    setScore(key, score);
    // A negative rating, the default, means none was given and leaves the stored one alone.
    if (rating >= 0) setRating(key, rating);
}

void Highscore::saveWeekScore(const std::string& week, int score, int diff) {
    const std::string key = formatSong(week, diff);
    auto it = weekScores.find(key);
    if (it != weekScores.end() && !(it->second < score)) return;
    setWeekScore(key, score);
}

int Highscore::getScore(const std::string& song, int diff) {
    const std::string key = formatSong(song, diff);
    // The first query of a key saves a 0. After that a result must be above 0 to be kept, while a
    // key not seen before takes any score.
    if (!songScores.count(key)) setScore(key, 0);
    return songScores[key];
}

double Highscore::getRating(const std::string& song, int diff) {
    const std::string key = formatSong(song, diff);
    if (!songRating.count(key)) setRating(key, 0);
    return songRating[key];
}

int Highscore::getWeekScore(const std::string& week, int diff) {
    const std::string key = formatSong(week, diff);
    if (!weekScores.count(key)) setWeekScore(key, 0);
    return weekScores[key];
}

// Each map is restored by itself: a missing or rejected one keeps its present content and does not
// stop the others.
void Highscore::load() {
    restore("weekScores", weekScores);
    restore("songScores", songScores);
    restore("songRating", songRating);
}

// Scripts get the maps as freshly built records, so editing such a record changes neither the map
// nor the save; changes go through the set and save methods.
FLX_STATICS(Highscore) {
    staticField("weekScores", [] { return toRecord(Highscore::weekScores); });
    staticField("songScores", [] { return toRecord(Highscore::songScores); });
    staticField("songRating", [] { return toRecord(Highscore::songRating); });
    staticMethod("resetSong", &Highscore::resetSong, {0});
    staticMethod("resetWeek", &Highscore::resetWeek, {0});
    staticMethod("saveScore", &Highscore::saveScore, {0, 0, -1.0});
    staticMethod("saveWeekScore", &Highscore::saveWeekScore, {0, 0});
    staticMethod("setScore", &Highscore::setScore);
    staticMethod("setWeekScore", &Highscore::setWeekScore);
    staticMethod("setRating", &Highscore::setRating);
    staticMethod("formatSong", &Highscore::formatSong);
    staticMethod("getScore", &Highscore::getScore);
    staticMethod("getRating", &Highscore::getRating);
    staticMethod("getWeekScore", &Highscore::getWeekScore);
    staticMethod("load", &Highscore::load);
}

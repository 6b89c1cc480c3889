#pragma once
// Best score and rating per song and difficulty, best score per week, mirrored
// into the main save slot and flushed on every change.
#include <map>
#include <string>

struct Highscore {
    static std::map<std::string, int> weekScores;
    static std::map<std::string, int> songScores;
    static std::map<std::string, double> songRating;

    static void resetSong(const std::string& song, int diff = 0);
    static void resetWeek(const std::string& week, int diff = 0);
    static void saveScore(const std::string& song, int score = 0, int diff = 0, double rating = -1);
    static void saveWeekScore(const std::string& week, int score = 0, int diff = 0);
    static void setScore(const std::string& key, int score);
    static void setWeekScore(const std::string& key, int score);
    static void setRating(const std::string& key, double rating);
    // The save key: the name lower-cased, blanks as "-", then the difficulty's chart suffix.
    static std::string formatSong(const std::string& song, int diff);
    static int getScore(const std::string& song, int diff);
    static double getRating(const std::string& song, int diff);
    static int getWeekScore(const std::string& week, int diff);
    static void load();
};

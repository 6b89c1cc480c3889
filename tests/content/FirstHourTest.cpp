// What a new player meets in the built pack: the weeks open one after another
// from an empty save, the first song forgives a player who hits nothing for a
// while, and every character the game writes has a glyph, drawn on the line.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <stb_truetype.h>
#include <pugixml.hpp>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kBuild = QUORVEL_BINARY_DIR;
const std::string kSource = QUORVEL_SOURCE_DIR;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> lines(const std::string& path) {
    std::vector<std::string> out;
    std::istringstream in(slurp(path));
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (!l.empty()) out.push_back(l);
    }
    return out;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct Week {
    std::string file, before, last;
    bool startUnlocked = false;
    std::vector<std::string> songs;
    std::string storyName;
};

std::vector<Week> weeks() {
    std::vector<Week> out;
    for (const std::string& name : lines(kBuild + "/assets/weeks/weekList.txt")) {
        rapidjson::Document d;
        const std::string text = slurp(kBuild + "/assets/weeks/" + name + ".json");
        d.Parse(text.c_str());
        if (d.HasParseError() || !d.IsObject()) {
            ADD_FAILURE() << "week " << name << " does not parse";
            continue;
        }
        Week w;
        w.file = name;
        if (d.HasMember("weekBefore") && d["weekBefore"].IsString()) w.before = d["weekBefore"].GetString();
        w.startUnlocked =
            d.HasMember("startUnlocked") && d["startUnlocked"].IsBool() && d["startUnlocked"].GetBool();
        if (d.HasMember("storyName") && d["storyName"].IsString()) w.storyName = d["storyName"].GetString();
        for (const auto& s : d["songs"].GetArray()) w.songs.push_back(s[0].GetString());
        if (!w.songs.empty()) w.last = lower(w.songs.back());
        out.push_back(w);
    }
    return out;
}

// A player who plays every week they can start, in list order, until nothing
// new opens. The rules are the menus': a week is locked unless it starts
// unlocked or its week before is completed; the second week in the list also
// needs the flag that completing the week ending with "zell-ka-prond" sets;
// free play is listed once the week ending with "pell-hadrow" is done.
TEST(FirstHour, AFreshSaveReachesEveryWeekAndFreePlayByPlaying) {
    const std::vector<Week> list = weeks();
    ASSERT_FALSE(list.empty());
    std::set<std::string> completed;
    bool quorvelDone = false, veskDone = false;
    std::vector<std::string> order;
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Week& w = list[i];
            if (completed.count(w.file)) continue;
            const bool locked = !w.startUnlocked && !w.before.empty() && !completed.count(w.before);
            if (locked || (i == 1 && !quorvelDone)) continue;
            completed.insert(w.file);
            order.push_back(w.file);
            quorvelDone = quorvelDone || w.last == "zell-ka-prond";
            veskDone = veskDone || w.last == "pell-hadrow";
            progress = true;
            break;  // back to the menu: the list is read again from the top
        }
    }
    for (const Week& w : list)
        EXPECT_TRUE(completed.count(w.file)) << "week " << w.file << " is never reached";
    EXPECT_TRUE(veskDone) << "free play is never listed";
    // Played from the top down: the list reads as the way through.
    std::vector<std::string> listed;
    for (const Week& w : list) listed.push_back(w.file);
    EXPECT_EQ(order, listed);
}

// Chart reading: the player's notes of one chart with their hold pieces.
struct PlayerNote {
    double time;
    int pieces;  // hold pieces after the head
};

std::vector<PlayerNote> playerNotes(const std::string& path, double* firstAny, bool* opponentFirst) {
    rapidjson::Document d;
    const std::string text = slurp(path);
    d.Parse(text.c_str());
    EXPECT_FALSE(d.HasParseError()) << path;
    std::vector<PlayerNote> out;
    if (d.HasParseError()) return out;
    const auto& song = d["song"];
    const double stepMs = 60000.0 / song["bpm"].GetDouble() / 4;
    double first = 1e18;
    bool firstIsOpponent = false;
    for (const auto& sec : song["notes"].GetArray()) {
        const bool must = sec["mustHitSection"].GetBool();
        for (const auto& n : sec["sectionNotes"].GetArray()) {
            const int lane = n[1].GetInt();
            if (lane < 0) continue;  // an event
            const bool player = (lane < 4) == must;
            const double t = n[0].GetDouble();
            if (t < first) first = t, firstIsOpponent = !player;
            if (player) out.push_back({t, static_cast<int>(std::floor(n[2].GetDouble() / stepMs))});
        }
    }
    std::sort(out.begin(), out.end(),
              [](const PlayerNote& a, const PlayerNote& b) { return a.time < b.time; });
    *firstAny = first;
    *opponentFirst = firstIsOpponent;
    return out;
}

// Health starts at 1 and every missed note or hold piece costs 0.1: a player
// who hits nothing of the first week's first song must last a while.
TEST(FirstHour, TheFirstSongForgivesAPlayerWhoHitsNothing) {
    const std::vector<Week> list = weeks();
    ASSERT_FALSE(list.empty());
    ASSERT_FALSE(list[0].songs.empty());
    std::string id = lower(list[0].songs[0]);
    std::replace(id.begin(), id.end(), ' ', '-');
    for (const char* suffix : {"-easy", "", "-hard"}) {
        SCOPED_TRACE(id + suffix);
        double first = 0;
        bool opponentFirst = false;
        const auto notes =
            playerNotes(kBuild + "/assets/data/" + id + "/" + id + suffix + ".json", &first, &opponentFirst);
        ASSERT_GE(notes.size(), 10u);
        EXPECT_TRUE(opponentFirst) << "the player has to sing before hearing the tune";
        for (int i = 0; i < 8; ++i) EXPECT_EQ(notes[i].pieces, 0) << "player note " << i << " is a hold";
        double health = 1;
        double death = -1;
        for (const PlayerNote& n : notes) {
            health -= 0.1 * (1 + n.pieces);
            if (health <= 1e-9) {
                death = n.time;
                break;
            }
        }
        if (death >= 0) {
            EXPECT_GE(death - notes[0].time, 15000) << "dead " << death - notes[0].time << " ms in";
        }
    }
}

// The characters the game writes itself: the pack's texts and the literals of
// the screens that write with the bitmap font.
std::set<char> gameText() {
    std::string all;
    for (const std::string& l : lines(kBuild + "/assets/data/introText.txt")) all += l;
    for (const std::string& l : lines(kBuild + "/assets/data/freeplaySonglist.txt"))
        all += l.substr(0, l.find(':'));
    for (const Week& w : weeks()) {
        all += w.storyName;
        for (const std::string& s : w.songs) all += s;
    }
    // Display texts: literals with a blank or a capital and nothing of a path.
    static const std::regex literal("\"((?:[^\"\\\\]|\\\\.)*)\"");
    for (const char* file :
         {"menus/PreferencesSubstate.cpp", "menus/OptionsState.cpp", "menus/ControlsSubstate.cpp",
          "menus/NotesSubstate.cpp", "menus/ResetScoreSubState.cpp", "menus/FreeplayState.cpp",
          "play/PauseSubState.cpp"}) {
        const std::string src = slurp(kSource + "/source/" + file);
        EXPECT_FALSE(src.empty()) << file;
        for (std::sregex_iterator it(src.begin(), src.end(), literal), end; it != end; ++it) {
            const std::string s = (*it)[1];
            if (s.find_first_of("/\\%{}&<>") != std::string::npos || s.find("::") != std::string::npos)
                continue;
            if (s.find(' ') == std::string::npos &&
                !(std::isupper(static_cast<unsigned char>(s[0])) && s.size() > 1))
                continue;
            all += s;
        }
    }
    return std::set<char>(all.begin(), all.end());
}

struct Box {
    int top = 0, bottom = 0;  // ink rows inside the frame
    int frameWidth = 0;       // the width a glyph takes in a line
};

std::map<std::string, Box> alphabetFrames() {
    std::map<std::string, Box> out;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((kBuild + "/assets/images/alphabet.xml").c_str()));
    for (pugi::xml_node n : doc.child("TextureAtlas").children("SubTexture")) {
        std::string name = n.attribute("name").as_string();
        if (name.size() > 4) name.resize(name.size() - 4);  // the frame number
        const int top = -n.attribute("frameY").as_int();
        const int fw = n.attribute("frameWidth").as_int();
        out.emplace(name,
                    Box{top, top + n.attribute("height").as_int(), fw ? fw : n.attribute("width").as_int()});
    }
    return out;
}

std::string boldName(char c) {
    if (std::isalpha(static_cast<unsigned char>(c)))
        return std::string(1, static_cast<char>(std::toupper(c))) + " bold";
    if (std::isdigit(static_cast<unsigned char>(c))) return std::string("bold") + c;
    switch (c) {
        case '!':
            return "EXCLAMATION POINT bold";
        case '\'':
            return "APOSTRAPHIE bold";
        case '.':
            return "PERIOD bold";
        case '?':
            return "QUESTION MARK bold";
        default:
            return std::string("bold ") + c;
    }
}

std::string plainName(char c) {
    if (std::islower(static_cast<unsigned char>(c))) return std::string(1, c) + " lowercase";
    if (std::isupper(static_cast<unsigned char>(c))) return std::string(1, c) + " capital";
    if (std::isdigit(static_cast<unsigned char>(c))) return std::string(1, c);
    switch (c) {
        case '!':
            return "exclamation point";
        case '#':
            return "hashtag";
        case '\'':
            return "apostraphie";
        case ',':
            return "comma";
        case '.':
            return "period";
        case '?':
            return "question mark";
        default:
            return std::string(1, c);
    }
}

TEST(FirstHour, EveryCharacterTheGameWritesHasAGlyphInTheAlphabetAndTheFonts) {
    const std::set<char> chars = gameText();
    ASSERT_GT(chars.size(), 30u);
    const auto frames = alphabetFrames();
    for (char c : chars) {
        if (c == ' ') continue;
        EXPECT_TRUE(frames.count(boldName(c))) << "no bold glyph for '" << c << "'";
        EXPECT_TRUE(frames.count(plainName(c))) << "no plain glyph for '" << c << "'";
    }
    for (const char* font : {"assets/fonts/vcr.ttf", "assets/fonts/pixel.otf", "flixel/fonts/nokiafc22.ttf",
                             "flixel/fonts/monsterrat.ttf"}) {
        const std::string data = slurp(kBuild + "/" + font);
        stbtt_fontinfo info;
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
        ASSERT_TRUE(!data.empty() && stbtt_InitFont(&info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0)))
            << font;
        for (char c : chars)
            EXPECT_NE(stbtt_FindGlyphIndex(&info, static_cast<unsigned char>(c)), 0)
                << font << " lacks '" << c << "'";
    }
}

// The letter code moves a few glyphs after placing them (bold '-' down 20,
// apostrophes up 20, plain '-' up 16); once moved they must sit where a
// letter's middle or top is.
TEST(FirstHour, HyphensAndApostrophesLandOnTheLine) {
    const auto frames = alphabetFrames();
    struct Case {
        const char* glyph;
        const char* letter;
        int moved;    // rows down
        bool middle;  // else level with the letter's top
    };
    const Case cases[] = {
        {"bold -", "E bold", 20, true},
        {"APOSTRAPHIE bold", "E bold", -20, false},
        {"-", "x lowercase", -16, true},
        {"apostraphie", "E capital", -20, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.glyph);
        ASSERT_TRUE(frames.count(k.glyph) && frames.count(k.letter));
        const Box g = frames.at(k.glyph), l = frames.at(k.letter);
        const int h = l.bottom - l.top;
        if (k.middle) {
            const double mid = (g.top + g.bottom) / 2.0 + k.moved;
            EXPECT_GT(mid, l.top + 0.25 * h);
            EXPECT_LT(mid, l.bottom - 0.25 * h);
        } else {
            EXPECT_NEAR(g.top + k.moved, l.top, 0.2 * h);
        }
    }
}

// The game plays a song's two tracks together: their sum stays below full scale.
TEST(FirstHour, EverySongsTracksSumBelowFullScale) {
    int songs = 0;
    for (const auto& dir : std::filesystem::directory_iterator(kBuild + "/assets/songs")) {
        const std::string inst = dir.path().string() + "/Inst.ogg",
                          voices = dir.path().string() + "/Voices.ogg";
        if (!std::filesystem::exists(inst) || !std::filesystem::exists(voices)) continue;
        SCOPED_TRACE(dir.path().filename().string());
        int ch[2] = {0, 0}, rate = 0;
        short* data[2] = {nullptr, nullptr};
        const int n0 = stb_vorbis_decode_filename(inst.c_str(), &ch[0], &rate, &data[0]);
        const int n1 = stb_vorbis_decode_filename(voices.c_str(), &ch[1], &rate, &data[1]);
        ASSERT_TRUE(n0 > 0 && n1 > 0 && ch[0] == 2 && ch[1] == 2);
        int peak = 0;
        for (int i = 0; i < 2 * std::min(n0, n1); ++i)
            peak = std::max(peak, std::abs(data[0][i] + data[1][i]));
        std::free(data[0]);
        std::free(data[1]);
        EXPECT_LT(peak, 32000) << "the sum peaks at " << 20 * std::log10(peak / 32768.0) << " dB";
        ++songs;
    }
    EXPECT_GT(songs, 0);
}

// Bold lines are laid out glyph after glyph, 40 pixels a blank. The title
// centres its lines; the menus start theirs up to 110 pixels in.
TEST(FirstHour, BoldLinesTheGameWritesFitTheScreen) {
    const auto frames = alphabetFrames();
    auto widthOf = [&](const std::string& t) {
        int width = 0;
        for (char c : t) {
            if (c == ' ') {
                width += 40;
            } else if (frames.count(boldName(c))) {
                width += frames.at(boldName(c)).frameWidth;
            }
        }
        return width;
    };
    std::vector<std::string> centred = {"This game right below lol", "This is a mod to", "Trelk Engine by"};
    for (const std::string& l : lines(kBuild + "/assets/data/introText.txt")) {
        const std::size_t cut = l.find("--");
        centred.push_back(l.substr(0, cut));
        if (cut != std::string::npos) centred.push_back(l.substr(cut + 2));
    }
    std::vector<std::string> menu = {"Toggle Practice Mode", "Change Difficulty", "Restart Song",
                                     "Exit to menu"};
    for (const Week& w : weeks())
        for (const std::string& song : w.songs) menu.push_back(song);
    for (const std::string& t : centred)
        EXPECT_LE(widthOf(t), 1280 - 40) << "\"" << t << "\" is " << widthOf(t) << " pixels wide";
    for (const std::string& t : menu)
        EXPECT_LE(widthOf(t), 1280 - 110) << "\"" << t << "\" is " << widthOf(t) << " pixels wide";
}

}  // namespace

// Walks the generated content pack in the build tree: every key the game
// names resolves, atlases hold the frames their users animate, charts have
// the shape the chart reader expects and their notes fall on the beats of the
// score they were made from, and the manifests list only real files.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <stb_image.h>
#include <lua.hpp>
#include <pugixml.hpp>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Both roots are string macros set by the build. Pack paths such as "assets/data/x.json" are
// relative to kBuild, where the generated content lies; kSource is used to reach the inputs:
// asset-keys.txt, the scores and the video scripts.
const std::string kBuild = QUORVEL_BINARY_DIR;
const std::string kSource = QUORVEL_SOURCE_DIR;

// A file that cannot be opened gives an empty string, not an error, so callers notice it one step
// later: the JSON does not parse, the size test fails, or the bytes differ. Binary mode keeps the
// bytes as they are, which the decoding and the byte-for-byte comparisons need.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Splits a line at spaces and tabs. A token that starts with a quote runs to the next quote, may
// hold spaces and loses its quotes: frames gf 10 "GF Cheer" gives four tokens, the last being GF
// Cheer. A quote in the middle of a bare word is an ordinary character, and there are no escapes.
std::vector<std::string> quotedTokens(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            // With quotes at 5 and 9 the token is the three characters from 6 on, and scanning
            // resumes at 10. Two quotes side by side give an empty token, which still counts as
            // one.
            size_t j = line.find('"', i + 1);
            out.push_back(line.substr(i + 1, j - i - 1));
            i = j + 1;
        } else {
            size_t j = line.find_first_of(" \t", i);
            if (j == std::string::npos) j = line.size();
            out.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return out;
}

// An unreadable file arrives here as empty text, which RapidJSON reports as a parse error, so one
// false covers both missing and malformed. A true result says nothing about the root's type:
// callers must test IsObject before they ask for members.
bool parseJson(const std::string& path, rapidjson::Document& doc) {
    std::string text = readFile(path);
    doc.Parse(text.c_str(), text.size());
    return !doc.HasParseError();
}

// The pack as the manifests describe it.
struct Pack {
    // Paths are kept as the manifest writes them, relative to the build tree. A library whose
    // manifest was rejected has no entry at all, so files.at("default") in the tests throws
    // instead of walking nothing.
    std::map<std::string, std::set<std::string>> files;  // library -> paths
    // Filled while the manifests are read and reported by ManifestsListOnlyFilesThatExist; the
    // other tests look at the paths alone.
    std::vector<std::string> problems;

    // Reads the four manifests without asserting, because it runs inside whichever test asks for
    // the pack first. A bad manifest is noted and the next one is still read.
    Pack() {
        for (const char* lib : {"default", "shared", "songs", "videos"}) {
            rapidjson::Document doc;
            std::string path = kBuild + "/manifest/" + lib + ".json";
            if (!parseJson(path, doc) || !doc.IsObject() || !doc.HasMember("assets") ||
                !doc["assets"].IsArray()) {
                problems.push_back(path + " is missing or malformed");
                continue;
            }
            // Creates the library's entry even if its asset list turns out to be empty, which
            // keeps "read but empty" apart from "could not be read".
            files[lib];
            for (const auto& a : doc["assets"].GetArray()) {
                if (!a.IsObject() || !a.HasMember("path") || !a["path"].IsString()) {
                    problems.push_back(std::string(lib) + ": an entry without a path");
                    continue;
                }
                std::string p = a["path"].GetString();
                // The id may be absent, but one that is present has to be text equal to the path.
                if (a.HasMember("id") && (!a["id"].IsString() || a["id"].GetString() != p))
                    problems.push_back(p + ": id differs from its path");
                // insert reports false in second when the path is already in the set, which is how
                // duplicates show.
                if (!files[lib].insert(p).second) problems.push_back(p + " is listed twice");
            }
        }
    }
    // Asks the manifest, not the disk; that listed files exist is checked separately. It uses find
    // because operator[] would add an entry for an unknown library, and the pack is const here.
    bool has(const std::string& lib, const std::string& path) const {
        auto it = files.find(lib);
        return it != files.end() && it->second.count(path);
    }
    // The file of an images/, sounds/ or music/ key as the game finds it during a
    // song: the shared library first, then the default one. Empty when neither has it.
    std::string find(const std::string& file) const {
        // Takes a path with its extension: images/alphabet.png becomes
        // assets/shared/images/alphabet.png when shared lists it, otherwise
        // assets/images/alphabet.png. A file present in both therefore resolves to the shared
        // copy.
        if (has("shared", "assets/shared/" + file)) return "assets/shared/" + file;
        if (has("default", "assets/" + file)) return "assets/" + file;
        return "";
    }
};

const Pack& pack() {
    // Built on the first call and then shared by all tests of the process. Because that call comes
    // from a running test, kBuild is already initialised when the constructor uses it.
    static Pack p;
    return p;
}

// One SubTexture. x, y, w and h are the trimmed box in the sheet; fw and fh are the size before
// trimming, and fx and fy are zero or negative, giving the trimmed box's place inside it. An fx of
// -5 means that five empty columns were cut off at the left.
struct Frame {
    std::string name;
    int x, y, w, h, fx, fy, fw, fh;
};

// Reads a Sparrow atlas; problems with its layout go to the list.
std::vector<Frame> readAtlas(const std::string& key, std::vector<std::string>& problems) {
    // The key has neither folder nor extension. Picture and XML are looked up separately, so each
    // follows the shared-then-default order by itself.
    std::string png = pack().find("images/" + key + ".png"), xml = pack().find("images/" + key + ".xml");
    if (png.empty() || xml.empty()) {
        problems.push_back("atlas " + key + " is missing");
        return {};
    }
    int iw = 0, ih = 0, comp = 0;
    // A bad picture is noted but does not end the reading, so layout problems in the XML are still
    // collected. The size found here is the limit for the frame boxes below.
    if (!stbi_info((kBuild + "/" + png).c_str(), &iw, &ih, &comp)) problems.push_back(png + " is not a PNG");
    pugi::xml_document doc;
    if (!doc.load_file((kBuild + "/" + xml).c_str())) {
        problems.push_back(xml + " is not XML");
        return {};
    }
    std::vector<Frame> frames;
    for (auto st : doc.child("TextureAtlas").children("SubTexture")) {
        // as_int gives 0 for an absent attribute. A frame written without frameWidth and
        // frameHeight thus has an untrimmed size of 0 and fails the box check below, so the pack's
        // atlases have to write all eight numbers, even for frames that were not trimmed.
        Frame f{st.attribute("name").value(),        st.attribute("x").as_int(),
                st.attribute("y").as_int(),          st.attribute("width").as_int(),
                st.attribute("height").as_int(),     st.attribute("frameX").as_int(),
                st.attribute("frameY").as_int(),     st.attribute("frameWidth").as_int(),
                st.attribute("frameHeight").as_int()};
        if (f.x < 0 || f.y < 0 || f.w <= 0 || f.h <= 0 || f.x + f.w > iw || f.y + f.h > ih)
            problems.push_back(key + ": frame " + f.name + " lies outside the sheet");
        // Since fx is not positive, w - fx is the left margin plus the trimmed width. With w 90,
        // fx -5 and fw 100 that is 95, which fits; with fx -15 it is 105 and the frame sticks out
        // of its box.
        if (f.fx > 0 || f.fy > 0 || f.w - f.fx > f.fw || f.h - f.fy > f.fh)
            problems.push_back(key + ": frame " + f.name + " does not fit its untrimmed box");
        frames.push_back(f);
    }
    // XML without a TextureAtlas root ends up here too, as pugixml then gives an empty range of
    // children. Callers get an empty list with the reason already noted, which is why several of
    // them skip their own complaints when frames is empty.
    if (frames.empty()) problems.push_back(key + " has no frames");
    return frames;
}

// Counts the frames an animation would pick up by prefix. rfind with position 0 tests the start of
// the name alone. The prefix "idle" counts idle0000 and also "idle left0000", and an empty prefix
// counts all frames.
int countPrefix(const std::vector<Frame>& frames, const std::string& prefix) {
    return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                          [&](const Frame& f) { return f.name.rfind(prefix, 0) == 0; }));
}

// Each problem begins with a line break and an indent, so that the list can be streamed straight
// after a failed expectation. An empty list gives an empty string.
std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += "\n  " + x;
    return s;
}

// Turns a song's title into the name of its folders and files: "Tavrin Mosk" becomes tavrin-mosk.
// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char can hold.
std::string songId(std::string name) {
    for (char& c : name) c = c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The play state's choice of stage for a chart without one.
std::string stageForSong(const std::string& id) {
    // Expects an id already in songId form; a title with capitals or spaces would fall through to
    // the default at the end. None of the names returned starts with "lannet", so a pixel stage
    // has to be named by the chart itself.
    if (id == "kelvash") return "tolm";
    if (id == "tavrin-mosk" || id == "pell-hadrow" || id == "kresh-vollo") return "veskBG";
    if (id == "zorbrand") return "zorbrand";
    if (id == "brevlin") return "drovan";
    if (id == "ostrapel") return "mirrel";
    return "quorvelBG";
}

// Accepts the icon under either file name, plain or with "icon-" in front, in either library. The
// size of the picture is not looked at here; the icon lines of asset-keys.txt do that.
bool iconExists(const std::string& id) {
    return !pack().find("images/icons/" + id + ".png").empty() ||
           !pack().find("images/icons/icon-" + id + ".png").empty();
}

// Looks for the listing in the default library alone. What the file holds is the business of
// CharacterAnimationsMatchTheirAtlas, which walks all listed character files.
bool characterExists(const std::string& id) {
    return pack().has("default", "assets/characters/" + id + ".json");
}

// Stops at the first fault and describes it in problem, which must not be null; on success problem
// is left as it was. Callers add the text to their own list.
bool stageExists(const std::string& id, std::string* problem) {
    rapidjson::Document st;
    std::string path = "assets/stages/" + id + ".json";
    // The order matters: the file is parsed only if the pack lists it, and the root is known to be
    // an object before the member lookups below, which RapidJSON allows on objects only.
    if (!pack().has("default", path) || !parseJson(kBuild + "/" + path, st) || !st.IsObject()) {
        *problem = path + " is missing or malformed";
        return false;
    }
    for (const char* k : {"boyfriend", "girlfriend", "opponent"})
        if (!st.HasMember(k) || !st[k].IsArray() || st[k].Size() != 2) {
            *problem = path + ": \"" + k + "\" is not an [x, y] pair";
            return false;
        }
    // The play state picks its pixel-art countdown and ratings by the stage's name; the file must agree.
    bool pixelByName = id.rfind("lannet", 0) == 0;
    // The member must be present, must be a boolean and must match the name test: true for a name
    // that begins with "lannet", false for the rest. Leaving it out is a fault even for an
    // ordinary stage.
    if (!st.HasMember("isPixelStage") || !st["isPixelStage"].IsBool() ||
        st["isPixelStage"].GetBool() != pixelByName) {
        *problem = path + ": isPixelStage disagrees with the stage's name";
        return false;
    }
    // Whole numbers pass as well as fractions, since IsNumber covers both. Zero is refused along
    // with negative values.
    if (!st.HasMember("defaultZoom") || !st["defaultZoom"].IsNumber() || st["defaultZoom"].GetDouble() <= 0) {
        *problem = path + ": no usable defaultZoom";
        return false;
    }
    // The way into a song loads the directory as a library: it must be one the game registers.
    if (st.HasMember("directory") && st["directory"].IsString()) {
        // An absent or empty directory is accepted. Apart from the empty one, the accepted names
        // are the four libraries whose manifests Pack reads, so a new library has to be added in
        // both places.
        std::string d = st["directory"].GetString();
        if (!d.empty() && d != "shared" && d != "songs" && d != "videos" && d != "default") {
            *problem = path + ": directory \"" + d + "\" is not a registered library";
            return false;
        }
    }
    return true;
}

// The cut-scene videos are made only where Debian's ffmpeg is installed.
bool haveFfmpeg() {
    // command -v sets the shell's exit status, and 0 means found. The static makes the shell run
    // once per process, however many video keys ask.
    static const bool have = std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
    return have;
}

// The result has the form the manifest uses, so it serves both for Pack::has and, with kBuild in
// front, for opening the file.
std::string videoPath(const std::string& key) {
    return "assets/videos/" + key + ".mp4";
}

// An MP4 file opens with its "ftyp" box.
bool looksLikeMp4(const std::string& bytes) {
    // The first four bytes hold the box's length and the type follows, hence offset 4. The size
    // test must come first: it refuses stubs and empty reads, and it keeps compare inside the
    // string, which would otherwise throw.
    return bytes.size() > 1024 && bytes.compare(4, 4, "ftyp") == 0;
}

// The expressions of a dialogue portrait file, or nothing when it is not one.
std::set<std::string> portraitExpressions(const std::string& name, bool* exists) {
    // Two results are needed because an empty set is ambiguous: exists tells a file that is absent
    // or unreadable from one that lists no expressions. Entries without a text anim are passed
    // over here; PortraitFilesMatchTheirAtlases is the test that reports them.
    std::set<std::string> out;
    std::string path = "assets/images/dialogue/" + name + ".json";
    rapidjson::Document doc;
    *exists = pack().has("default", path) && parseJson(kBuild + "/" + path, doc) && doc.IsObject();
    if (*exists && doc.HasMember("animations") && doc["animations"].IsArray())
        for (const auto& a : doc["animations"].GetArray())
            if (a.IsObject() && a.HasMember("anim") && a["anim"].IsString())
                out.insert(a["anim"].GetString());
    return out;
}

TEST(ContentPack, ManifestsListOnlyFilesThatExist) {
    const Pack& p = pack();
    // A copy, since the pack is shared and const. Starting from it brings the faults found while
    // reading the manifests into this test's report.
    std::vector<std::string> problems = p.problems;
    size_t count = 0;
    for (const auto& [lib, paths] : p.files)
        for (const auto& path : paths) {
            ++count;
            // False for a directory as well as for a missing path, so a manifest entry has to name
            // an ordinary file.
            if (!fs::is_regular_file(kBuild + "/" + path)) problems.push_back(path + " does not exist");
            // For default the root is plain assets/, which is also the start of the shared and
            // songs folders. The prefix test alone would let their files through, hence the two
            // extra checks below.
            std::string root = lib == "default" ? "assets/" : "assets/" + lib + "/";
            // The framework's own fonts and flixel-ui files keep their flixel/ paths, outside
            // assets/, and are excused from the root test in the default library alone.
            bool framework = lib == "default" &&
                             (path.rfind("flixel/fonts/", 0) == 0 || path.rfind("flixel/flixel-ui/", 0) == 0);
            if (path.rfind(root, 0) != 0 && !framework)
                problems.push_back(path + " lies outside the " + lib + " library");
            if (lib == "default" && path.rfind("assets/shared/", 0) == 0)
                problems.push_back(path + " belongs to shared");
            if (lib == "default" && path.rfind("assets/songs/", 0) == 0)
                problems.push_back(path + " belongs to songs");
        }
    // The loops report nothing when there is nothing to walk. This lower bound keeps an empty or
    // badly shrunken pack from passing.
    EXPECT_GT(count, 100u);
    EXPECT_TRUE(problems.empty()) << join(problems);
}

TEST(ContentPack, EveryAssetKeyTheGameNamesResolves) {
    // Each line is a kind, a key and, for some kinds, further arguments such as frame counts or
    // name prefixes. The kind decides how the key becomes a path and how deeply the file is
    // inspected.
    std::ifstream in(kSource + "/content/asset-keys.txt");
    ASSERT_TRUE(in) << "content/asset-keys.txt is missing";
    std::vector<std::string> problems;
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        // A comment needs its # in the first column. An indented one would be split into tokens
        // and treated as a kind.
        if (line.empty() || line[0] == '#') continue;
        auto t = quotedTokens(line);
        // A line with fewer than two tokens ends the test at once, since t[1] is read right after.
        // The line itself is printed to show where.
        ASSERT_GE(t.size(), 2u) << line;
        const std::string& kind = t[0];
        const std::string& key = t[1];
        // Counted before the kind is looked at, so video lines skipped for want of ffmpeg still
        // count and the total at the end is the same on each machine.
        ++checked;
        // For "file" the key is the complete manifest path; for "text" it is relative to assets/.
        // Both carry their extension, unlike the picture and sound keys below.
        if (kind == "file") {
            if (!pack().has("default", key)) problems.push_back("file " + key);
        } else if (kind == "text") {
            if (!pack().has("default", "assets/" + key)) problems.push_back("text " + key);
        } else if (kind == "image" || kind == "icon") {
            // The icon key leaves out the "icon-" part: "icon bf" means images/icons/icon-bf.png.
            // The plain spelling that iconExists also accepts is not tried here.
            std::string file =
                kind == "icon" ? "images/icons/icon-" + key + ".png" : "images/" + key + ".png";
            std::string found = pack().find(file);
            int w = 0, h = 0, c = 0;
            // The empty test comes first, so the picture's header is read only for a path the pack
            // resolved.
            if (found.empty() || !stbi_info((kBuild + "/" + found).c_str(), &w, &h, &c)) {
                problems.push_back(kind + " " + key);
            } else if (kind == "icon" && (w != 300 || h != 150)) {
                problems.push_back("icon " + key + " is not two 150 x 150 faces");
            }
        } else if (kind == "grid") {
            std::string found = pack().find("images/" + key + ".png");
            int w = 0, h = 0, c = 0;
            // The arguments are columns, then rows. at() throws if one is left out, which
            // GoogleTest turns into a failure of this test. A sheet 640 wide splits into 4 columns
            // of 160, but not into 3, as 640 % 3 is 1.
            int cols = std::stoi(t.at(2)), rows = std::stoi(t.at(3));
            if (found.empty() || !stbi_info((kBuild + "/" + found).c_str(), &w, &h, &c))
                problems.push_back("grid " + key);
            else if (w % cols || h % rows)
                problems.push_back("grid " + key + " does not split into " + t[2] + " x " + t[3] + " cells");
        } else if (kind == "atlas") {
            auto frames = readAtlas(key, problems);
            // The tokens after the key are frame-name prefixes, each needing at least one frame.
            // If the atlas could not be read the reason is already in the list, and the empty test
            // avoids repeating it for each prefix.
            for (size_t i = 2; i < t.size(); ++i)
                if (!frames.empty() && countPrefix(frames, t[i]) == 0)
                    problems.push_back(key + ": no frame starts with \"" + t[i] + "\"");
        } else if (kind == "packer") {
            // A packer sheet: "name = x y width height" a line, every box inside the picture.
            std::string png = pack().find("images/" + key + ".png"),
                        txt = pack().find("images/" + key + ".txt");
            int w = 0, h = 0, c = 0, frames = 0;
            if (png.empty() || txt.empty() || !stbi_info((kBuild + "/" + png).c_str(), &w, &h, &c)) {
                problems.push_back("packer " + key);
                // Goes on to the next key: without both files there is neither a box to read nor a
                // picture size to hold it against.
                continue;
            }
            std::istringstream lines(readFile(kBuild + "/" + txt));
            for (std::string l; std::getline(lines, l);) {
                // The box follows the three characters of " = ": "body_0 = 0 16 32 24" is x 0, y
                // 16, width 32, height 24. A line without the separator leaves an empty stream, so
                // the extraction fails and the line is reported. That includes blank lines.
                auto eq = l.find(" = ");
                std::istringstream box(eq == std::string::npos ? "" : l.substr(eq + 3));
                int x = -1, y = -1, fw = 0, fh = 0;
                if (!(box >> x >> y >> fw >> fh) || x < 0 || y < 0 || fw <= 0 || fh <= 0 || x + fw > w ||
                    y + fh > h)
                    problems.push_back(key + ": bad packer line \"" + l + "\"");
                // Counts lines, bad ones too. A bad line has already been reported, so it need not
                // also show up as a frame too few.
                ++frames;
            }
            if (frames < std::stoi(t.at(2))) problems.push_back(key + ": fewer than " + t[2] + " frames");
        } else if (kind == "frames") {
            auto frames = readAtlas(key, problems);
            // The number comes before the prefixes and holds for each of them separately: with 10
            // and two prefixes, each needs 10 frames of its own. An unreadable atlas counts 0 for
            // each prefix, so it is reported here as well as by readAtlas.
            int need = std::stoi(t.at(2));
            for (size_t i = 3; i < t.size(); ++i)
                if (countPrefix(frames, t[i]) < need)
                    problems.push_back(key + ": fewer than " + t[2] + " frames start with \"" + t[i] + "\"");
        } else if (kind == "sheet") {
            // An atlas whose frames all share one untrimmed size: its sprite is sized and
            // centred once, so a frame of another size would make it jump.
            auto frames = readAtlas(key, problems);
            for (size_t i = 2; i < t.size(); ++i)
                if (!frames.empty() && countPrefix(frames, t[i]) == 0)
                    problems.push_back(key + ": no frame starts with \"" + t[i] + "\"");
            // The first frame sets the size and the others are held against it. An empty atlas
            // never enters the loop, so frames[0] is there whenever it is read.
            for (const Frame& f : frames)
                if (f.fw != frames[0].fw || f.fh != frames[0].fh)
                    problems.push_back(key + ": frame " + f.name + " has another untrimmed size");
        } else if (kind == "portrait") {
            bool exists = false;
            // An empty set covers both a portrait file that cannot be read and one without usable
            // expressions. Either way there would be nothing to show, so exists is not consulted.
            if (portraitExpressions(key, &exists).empty()) problems.push_back("portrait " + key);
        } else if (kind == "video") {
            if (!haveFfmpeg()) continue;
            std::string path = videoPath(key);
            // A quick look at the listing and the opening bytes. CutSceneVideosArePlayableClips
            // asks ffprobe about the stream itself.
            if (!pack().has("videos", path) || !looksLikeMp4(readFile(kBuild + "/" + path)))
                problems.push_back("video " + key);
        } else if (kind == "sound" || kind == "music") {
            // Tests that the .ogg is listed, without decoding it.
            if (pack().find((kind == "sound" ? "sounds/" : "music/") + key + ".ogg").empty())
                problems.push_back(kind + " " + key);
        } else if (kind == "character") {
            if (!characterExists(key)) problems.push_back("character " + key);
        } else if (kind == "stage") {
            std::string why;
            if (!stageExists(key, &why)) problems.push_back(why);
        } else {
            // An unknown kind leaves the test immediately, so a misspelt one cannot pass as
            // checked. Adding a kind to asset-keys.txt means adding a branch above.
            FAIL() << "unknown kind in asset-keys.txt: " << line;
        }
    }
    EXPECT_GT(checked, 200);
    EXPECT_TRUE(problems.empty()) << join(problems);
}

TEST(ContentPack, CharacterAnimationsMatchTheirAtlas) {
    std::vector<std::string> problems;
    int characters = 0;
    for (const auto& path : pack().files.at("default")) {
        if (path.rfind("assets/characters/", 0) != 0 || path.size() < 5 ||
            path.substr(path.size() - 5) != ".json")
            continue;
        ++characters;
        // The stem is the character's id: assets/characters/bf.json gives bf, the same id that
        // charts and the table of special animations use.
        std::string id = fs::path(path).stem().string();
        rapidjson::Document doc;
        if (!parseJson(kBuild + "/" + path, doc) || !doc.IsObject()) {
            problems.push_back(path + " is not JSON");
            continue;
        }
        if (!doc.HasMember("image") || !doc["image"].IsString() || !doc.HasMember("animations") ||
            !doc["animations"].IsArray()) {
            problems.push_back(id + ": no image or animations");
            continue;
        }
        // The image value is used as an atlas key relative to images/. If the atlas cannot be
        // read, frames is empty and the animations below are reported too, as each of them then
        // counts 0 frames.
        auto frames = readAtlas(doc["image"].GetString(), problems);
        // Holds the number of frames under the prefix, not the length of the indices list; need
        // compares its minimum with this number.
        std::map<std::string, int> anims;  // game name -> frame count
        for (const auto& a : doc["animations"].GetArray()) {
            std::string name = a["anim"].GetString(), prefix = a["name"].GetString();
            int n = countPrefix(frames, prefix);
            if (n == 0) problems.push_back(id + ": \"" + name + "\" has no frames under \"" + prefix + "\"");
            // Indices count from 0 within the frames that share the prefix, not within the whole
            // atlas. With 15 such frames, 14 is the last valid index. An empty list passes.
            for (const auto& i : a["indices"].GetArray())
                if (i.GetInt() < 0 || i.GetInt() >= n)
                    problems.push_back(id + ": \"" + name + "\" names frame " + std::to_string(i.GetInt()));
            anims[name] = n;
        }
        // Frames count from 0, so a caller that needs frame k has to ask for k + 1. The message
        // mentions the number only when more than one frame is required.
        auto need = [&](const std::string& name, int minFrames = 1) {
            auto it = anims.find(name);
            if (it == anims.end() || it->second < minFrames)
                problems.push_back(id + " lacks \"" + name + "\"" +
                                   (minFrames > 1 ? " with " + std::to_string(minFrames) + " frames" : ""));
        };
        // Both halves are required: a character with danceLeft alone counts as an ordinary one and
        // has to bring an idle.
        bool dances = anims.count("danceLeft") && anims.count("danceRight");
        // The player's recovery from a miss plays the idle from frame 10.
        if (!dances) need("idle", 11);
        // Asks for twelve animations, three for each direction: singLEFT, singLEFTmiss,
        // singLEFT-alt and so on. This holds for each character file, whichever side the character
        // sings on.
        for (const char* d : {"LEFT", "DOWN", "UP", "RIGHT"}) {
            need(std::string("sing") + d);
            need(std::string("sing") + d + "miss");
            need(std::string("sing") + d + "-alt");
        }
        need("hey");
        need("cheer");
        need("scared");
        if (dances) need("hairBlow"), need("hairFall");
        // Every figure the game-over screen can show dies in full; its camera locks on at frame 12.
        static const std::set<std::string> deaths = {"bf", "vesk", "quorvelvsskarnmic", "plimsy", "bf-pixel"};
        // Camera lock at frame 12, counted from 0, needs 13 frames. A character that becomes able
        // to die on screen has to be added to the set above to be held to this.
        if (deaths.count(id)) need("firstDeath", 13), need("deathLoop"), need("deathConfirm");
        if (!doc.HasMember("healthicon") || !doc["healthicon"].IsString() ||
            !iconExists(doc["healthicon"].GetString()))
            problems.push_back(id + ": its health icon is missing");
        for (const char* k : {"position", "camera_position"})
            if (!doc.HasMember(k) || !doc[k].IsArray() || doc[k].Size() != 2)
                problems.push_back(id + ": no " + k);
        if (!doc.HasMember("healthbar_colors") || !doc["healthbar_colors"].IsArray() ||
            doc["healthbar_colors"].Size() != 3)
            problems.push_back(id + ": no health-bar colour");
    }
    // The play state's own calls per character.
    auto has = [&](const std::string& id, const std::string& anim) {
        // Reads the character file afresh, because the loop above kept nothing beyond its own
        // turn.
        rapidjson::Document doc;
        parseJson(kBuild + "/assets/characters/" + id + ".json", doc);
        for (const auto& a : doc["animations"].GetArray())
            if (anim == a["anim"].GetString()) return true;
        return false;
    };
    // Animations asked for by name on particular characters, over and above the common set. A new
    // special animation called from the play state belongs in this table.
    for (auto [id, anim] : std::vector<std::pair<const char*, const char*>>{{"brumel", "balance"},
                                                                            {"ombri", "shoot"},
                                                                            {"halvek", "attack"},
                                                                            {"bf", "dodge"},
                                                                            {"bf", "ouch"},
                                                                            {"bf", "hurt"},
                                                                            {"bf", "shake"},
                                                                            {"gf", "sad"},
                                                                            {"dad", "missLEFT"},
                                                                            {"dad", "idle-alt"}})
        if (!has(id, anim)) problems.push_back(std::string(id) + " lacks \"" + anim + "\"");
    EXPECT_GE(characters, 20);
    EXPECT_TRUE(problems.empty()) << join(problems);
}

struct Score {
    std::string file, song;
    double bpm = 0;
    // Bars count from 0, like the sections of a chart. The map's order matters: bpmAt walks it
    // from low to high.
    std::map<int, double> tempo;  // bar -> bpm
    // Set by an "events file" line; the song's events are then also read from its events.json.
    bool eventsFile = false;
    // The last change at or before the bar wins. With bpm 100 and changes to 120 at bar 8 and 90
    // at bar 16, bar 7 gives 100, bar 8 gives 120 and bar 20 gives 90.
    double bpmAt(int bar) const {
        double b = bpm;
        for (const auto& [at, v] : tempo)
            if (at <= bar) b = v;
        return b;
    }
};

// Only the tempo lines of the score: enough to know where its beats fall.
std::map<std::string, Score> scores() {
    // Keyed by songId, so a key is directly the name of the song's folder under data and songs.
    // The scores are read from disk again on each call.
    std::map<std::string, Score> out;
    for (const auto& e : fs::directory_iterator(kSource + "/content/songs")) {
        if (e.path().extension() != ".score") continue;
        Score s;
        s.file = e.path().filename().string();
        std::istringstream in(readFile(e.path().string()));
        for (std::string line; std::getline(in, line);) {
            auto t = quotedTokens(line);
            if (t.size() < 2) continue;
            if (t[0] == "song") {
                s.song = t[1];
                // quotedTokens has split an unquoted title into words, so they are joined again
                // with single spaces, up to a word that begins with #. "song Tavrin Mosk # slow"
                // gives Tavrin Mosk.
                for (size_t i = 2; i < t.size() && t[i][0] != '#'; ++i) s.song += " " + t[i];
            }
            if (t[0] == "bpm") s.bpm = std::stod(t[1]);
            // The line is a bar and then its tempo. at() is needed because the length test above
            // guarantees two tokens, not three.
            if (t[0] == "tempo") s.tempo[std::stoi(t[1])] = std::stod(t.at(2));
            if (t[0] == "events") s.eventsFile = t[1] == "file";
        }
        out[songId(s.song)] = s;
    }
    return out;
}

// Checks the record shape the chart reader relies on; fills the problems list.
void checkChart(const std::string& path, const rapidjson::Value& song, bool eventsOnly,
                std::vector<std::string>& problems) {
    // Used for charts and for events.json, which share one record. Header faults are collected and
    // checking goes on; a missing section list or a malformed section ends it, since the walk
    // below relies on that shape.
    for (const char* k : {"song", "player1", "player2"})
        if (!song.HasMember(k) || !song[k].IsString())
            problems.push_back(path + ": \"" + k + "\" is not text");
    for (const char* k : {"bpm", "speed"})
        if (!song.HasMember(k) || !song[k].IsNumber() || song[k].GetDouble() <= 0)
            problems.push_back(path + ": \"" + k + "\" is not positive");
    if (!song.HasMember("needsVoices") || !song["needsVoices"].IsBool())
        problems.push_back(path + ": no needsVoices");
    if (!song.HasMember("notes") || !song["notes"].IsArray() || song["notes"].Empty()) {
        problems.push_back(path + ": no sections");
        return;
    }
    // The type of each member is tested before its value is read, because RapidJSON's getters
    // demand the right type.
    for (const auto& sec : song["notes"].GetArray()) {
        if (!sec.IsObject() || !sec.HasMember("sectionNotes") || !sec["sectionNotes"].IsArray() ||
            !sec.HasMember("lengthInSteps") || !sec["lengthInSteps"].IsInt() ||
            !sec.HasMember("mustHitSection") || !sec["mustHitSection"].IsBool()) {
            problems.push_back(path + ": a section lacks sectionNotes, lengthInSteps or mustHitSection");
            return;
        }
        for (const auto& n : sec["sectionNotes"].GetArray()) {
            if (!n.IsArray() || n.Size() < 2 || !n[0].IsNumber() || !n[1].IsNumber()) {
                problems.push_back(path + ": an entry without time and lane");
                continue;
            }
            int lane = n[1].GetInt();
            // The sign of the lane separates the two kinds of entry: [1200, 3, 0, ""] is a note
            // and [1200, -1, "Hey!", "", ""] an event. With eventsOnly set, any entry with a lane
            // of 0 or more is a fault. The size is tested before the later elements are touched.
            if (lane < 0) {
                if (n.Size() != 5 || !n[2].IsString() || !n[3].IsString() || !n[4].IsString())
                    problems.push_back(path + ": an event entry is not [time, -1, name, value 1, value 2]");
            } else if (eventsOnly || lane > 7 || n.Size() != 4 || !n[2].IsNumber() || n[2].GetDouble() < 0 ||
                       !n[3].IsString()) {
                problems.push_back(path + ": a note entry is not [time, lane 0-7, sustain, type]");
            }
        }
    }
}

TEST(ContentPack, EveryWeekSongHasThreeChartsAndBothTracks) {
    std::vector<std::string> problems;
    // An unreadable list reads as empty text and gives no weeks, which the lower bounds at the end
    // catch.
    std::istringstream list(readFile(kBuild + "/assets/weeks/weekList.txt"));
    std::set<std::string> weeks, songs;
    bool locked = false;
    for (std::string weekName; std::getline(list, weekName);) {
        if (weekName.empty()) continue;
        // The loop over menu characters below declares a name of its own that hides this one, so
        // messages in there use weekName.
        const std::string& name = weekName;
        // Added as the list is read, so at any moment the set holds the weeks so far. A week that
        // appears only further down the list counts as unknown when another claims to be unlocked
        // by it.
        weeks.insert(name);
        rapidjson::Document w;
        if (!parseJson(kBuild + "/assets/weeks/" + name + ".json", w) || !w.IsObject() ||
            !w.HasMember("songs")) {
            problems.push_back("week " + name + " is missing or malformed");
            continue;
        }
        // A week that leaves startUnlocked out counts as unlocked. At least one locked week has to
        // turn up by the end of the test.
        if (w.HasMember("startUnlocked") && !w["startUnlocked"].GetBool()) {
            locked = true;
            if (!weeks.count(w["weekBefore"].GetString()))
                problems.push_back("week " + name + " is unlocked by an unknown week");
        }
        for (const auto& ch : w["weekCharacters"].GetArray()) {
            std::string name = ch.GetString(), path = "assets/images/menucharacters/" + name + ".json";
            // An empty name stands for an empty place in the line-up and is allowed.
            if (name.empty()) continue;
            rapidjson::Document mc;
            if (!pack().has("default", path) || !parseJson(kBuild + "/" + path, mc) || !mc.IsObject() ||
                !mc.HasMember("image")) {
                problems.push_back("week " + weekName + ": no story-menu character " + name);
                continue;
            }
            // The atlas is named by the character file's image member, not by the character's own
            // name, so several characters may share one.
            auto frames = readAtlas(std::string("menucharacters/") + mc["image"].GetString(), problems);
            for (const char* k : {"idle_anim", "confirm_anim"})
                if (!mc.HasMember(k) || countPrefix(frames, mc[k].GetString()) == 0)
                    problems.push_back(path + ": \"" + k + "\" names no frames");
        }
        for (const auto& entry : w["songs"].GetArray()) {
            // An entry starts with the song's title and its icon. The id made from the title names
            // the folders: "Tavrin Mosk" has its tracks in assets/songs/tavrin-mosk/.
            std::string song = entry[0].GetString(), id = songId(song);
            songs.insert(id);
            if (!iconExists(entry[1].GetString()))
                problems.push_back(song + ": no icon " + entry[1].GetString());
            // Both tracks are required whatever the chart's needsVoices says.
            if (!pack().has("songs", "assets/songs/" + id + "/Inst.ogg") ||
                !pack().has("songs", "assets/songs/" + id + "/Voices.ogg"))
                problems.push_back(song + ": a track is missing");
            // The suffix goes on the file name alone: data/kelvash/ holds kelvash-easy.json,
            // kelvash.json and kelvash-hard.json.
            for (const char* suffix : {"-easy", "", "-hard"}) {
                std::string path = "assets/data/" + id + "/" + id + suffix + ".json";
                rapidjson::Document c;
                if (!pack().has("default", path) || !parseJson(kBuild + "/" + path, c) || !c.IsObject() ||
                    !c.HasMember("song") || !c["song"].IsObject()) {
                    problems.push_back(path + " is missing or malformed");
                    continue;
                }
                const auto& s = c["song"];
                checkChart(path, s, false, problems);
                if (s.HasMember("song") && songId(s["song"].GetString()) != id)
                    problems.push_back(path + ": names another song");
                // A player that is not named is passed over here. For player1 and player2
                // checkChart has already reported it; player3 is optional.
                for (const char* k : {"player1", "player2", "player3"})
                    if (s.HasMember(k) && !characterExists(s[k].GetString()))
                        problems.push_back(path + ": no character " + s[k].GetString());
                // An absent stage and an empty one are treated alike, and the stage chosen by song
                // has to exist just as a named one does.
                std::string stage = s.HasMember("stage") && s["stage"].GetStringLength()
                                        ? s["stage"].GetString()
                                        : stageForSong(id);
                std::string why;
                if (!stageExists(stage, &why)) problems.push_back(path + ": " + why);
            }
            // The file is optional. When it is listed, passing true makes any playable note in it
            // a fault.
            std::string events = "assets/data/" + id + "/events.json";
            if (pack().has("default", events)) {
                rapidjson::Document e;
                if (!parseJson(kBuild + "/" + events, e) || !e.HasMember("song"))
                    problems.push_back(events + " is malformed");
                else
                    checkChart(events, e["song"], true, problems);
            }
        }
    }
    EXPECT_GE(weeks.size(), 2u);
    EXPECT_GE(songs.size(), 5u);
    EXPECT_TRUE(locked) << "no week is locked behind another";
    // This one lies directly in assets/data/, not in a folder of its own as the song charts do.
    EXPECT_TRUE(pack().has("default", "assets/data/tutorial.json"));
    EXPECT_TRUE(problems.empty()) << join(problems);
}

TEST(ContentPack, ChartNotesLieOnTheBeatsOfTheirScore) {
    std::vector<std::string> problems;
    auto all = scores();
    ASSERT_GE(all.size(), 5u);
    std::set<std::string> allEvents;
    // Features that some song must show at least once, gathered over all songs and difficulties
    // and checked after the loops. They guard what the content exercises, not the correctness of a
    // single chart.
    bool bpmChange = false, longHold = false, pixelStage = false;
    int densest = 0;
    for (const auto& [id, score] : all) {
        for (const char* suffix : {"-easy", "", "-hard"}) {
            std::string path = kBuild + "/assets/data/" + id + "/" + id + suffix + ".json";
            rapidjson::Document c;
            // Asserts because the code below indexes the chart without testing its members; that
            // shape is what checkChart examines in the test above.
            ASSERT_TRUE(parseJson(path, c)) << path;
            const auto& s = c["song"];
            if (s.HasMember("stage") && std::string(s["stage"].GetString()) == "lannet") pixelStage = true;
            EXPECT_DOUBLE_EQ(s["bpm"].GetDouble(), score.bpm) << path;
            // The start of the current bar in milliseconds. It grows bar by bar with each bar's
            // own tempo, so a wrong tempo early on also shifts the expected place of all later
            // notes.
            double start = 0;
            int bar = 0;
            for (const auto& sec : s["notes"].GetArray()) {
                double bpm = score.bpmAt(bar);
                if (sec["bpm"].GetDouble() != bpm)
                    problems.push_back(path + ": section " + std::to_string(bar) + " has the wrong tempo");
                if (sec["changeBPM"].GetBool()) bpmChange = true;
                // The mark is expected exactly where the tempo differs from the bar before. The
                // first bar never carries it, and neither does a tempo line that repeats the
                // current value. Testing bar > 0 first avoids asking for bar -1.
                if (sec["changeBPM"].GetBool() != (bar > 0 && score.bpmAt(bar - 1) != bpm))
                    problems.push_back(path + ": section " + std::to_string(bar) +
                                       " marks its tempo change wrongly");
                // A quarter of a beat. At 120 bpm a beat is 500 ms and a step 125 ms, so the 16
                // steps of a bar last 2000 ms.
                double step = 60000.0 / bpm / 4;
                int inBar = 0;
                for (const auto& n : sec["sectionNotes"].GetArray()) {
                    // The position in steps from the bar's start: with steps of 125 ms and a bar
                    // at 4000, an entry at 4375 is at step 3. Steps 0 to 15 belong to the bar, and
                    // 16 would be the first of the next. The tolerance of a thousandth of a step
                    // absorbs rounding.
                    double t = n[0].GetDouble(), k = (t - start) / step;
                    if (k < -1e-3 || k > 15 + 1e-3 || std::fabs(k - std::round(k)) > 1e-3)
                        problems.push_back(path + ": entry at " + std::to_string(t) +
                                           " ms is off the beat grid of bar " + std::to_string(bar));
                    // Events have to lie on the grid like notes, but they have no sustain and do
                    // not count towards the density.
                    if (n[1].GetInt() < 0) {
                        allEvents.insert(n[2].GetString());
                        continue;
                    }
                    ++inBar;
                    double sustain = n[2].GetDouble();
                    if (sustain >= 1000) longHold = true;
                    // A hold may run past its bar, so only closeness to a whole step is tested,
                    // not the range. A sustain of 0 ends where the note starts and passes with it.
                    double ends = (t + sustain - start) / step;
                    if (std::fabs(ends - std::round(ends)) > 1e-3)
                        problems.push_back(path + ": a hold ends off the grid");
                }
                // Counts the notes of all lanes, both singers together.
                densest = std::max(densest, inBar);
                // Adds 16 steps for each section, so the test holds only while a section is one
                // bar of four beats.
                start += 16 * step;
                ++bar;
            }
        }
        std::string events = kBuild + "/assets/data/" + id + "/events.json";
        rapidjson::Document e;
        // Events kept in their own file count as used too, for the list of names checked below.
        if (score.eventsFile && parseJson(events, e))
            for (const auto& sec : e["song"]["notes"].GetArray())
                for (const auto& n : sec["sectionNotes"].GetArray()) allEvents.insert(n[2].GetString());
    }
    EXPECT_TRUE(bpmChange) << "no song changes its tempo";
    EXPECT_TRUE(longHold) << "no song has a long hold";
    EXPECT_TRUE(pixelStage) << "no song plays on the pixel stage";
    EXPECT_GE(densest, 16) << "no song has a dense stream";
    for (const char* name :
         {"Add Camera Zoom", "Alt Idle Animation", "BG Freaks Expression", "Kabrim Lights",
          "Camera Follow Pos", "Change Character", "Dodge", "Health Drain", "Hey!", "Kill Henchmen",
          "Play Animation", "Screen Shake", "Set GF Speed", "Silly Cam Zooms", "Trigger BG Ghouls"})
        EXPECT_TRUE(allEvents.count(name)) << "no chart uses the event " << name;
    EXPECT_TRUE(problems.empty()) << join(problems);
}

// Every chart note starts a sung syllable in the vocal track (each syllable
// opens with a consonant, a burst of high frequencies), and bars where nobody
// sings are silent: the chart and the audio come from the same score.
TEST(ContentPack, VoicesSingExactlyWhereTheChartHasNotes) {
    std::vector<std::string> problems;
    for (const auto& [id, score] : scores()) {
        std::string ogg = readFile(kBuild + "/assets/songs/" + id + "/Voices.ogg");
        int channels = 0, rate = 0;
        short* pcm = nullptr;
        // Decodes the whole track into interleaved 16-bit samples. The result is the number of
        // samples per channel, or a negative value on failure, and the buffer allocated for pcm
        // has to be freed here.
        int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(ogg.data()),
                                              static_cast<int>(ogg.size()), &channels, &rate, &pcm);
        ASSERT_GT(frames, 0) << id << ": Voices.ogg does not decode";
        // rms of the signal, and of its first difference (which stresses the high frequencies).
        auto rms = [&](double ms0, double ms1, bool diff) {
            // Turns milliseconds into sample positions, at 44100 Hz for example 100 ms into 4410,
            // and cuts them to the track. Starting no lower than 1 keeps the i - 1 of the
            // difference inside the buffer.
            long a = std::max(1L, static_cast<long>(ms0 * rate / 1000)),
                 b = std::min<long>(frames, static_cast<long>(ms1 * rate / 1000));
            double sum = 0;
            for (long i = a; i < b; ++i) {
                // i * channels picks the first channel out of the interleaved samples. For the
                // difference the previous sample of that same channel is subtracted.
                double v = pcm[i * channels] - (diff ? pcm[(i - 1) * channels] : 0);
                sum += v * v;
            }
            // A window that is empty or lies past the end gives 0 instead of dividing by zero.
            // Dividing by 32768 puts the result on a scale where full volume is 1.
            return b > a ? std::sqrt(sum / (b - a)) / 32768.0 : 0.0;
        };
        rapidjson::Document c;
        parseJson(kBuild + "/assets/data/" + id + "/" + id + "-hard.json", c);
        double start = 0, lastEnd = 0;
        int sung = 0, quiet = 0;
        for (const auto& sec : c["song"]["notes"].GetArray()) {
            // Here the tempo is taken from the chart's section;
            // ChartNotesLieOnTheBeatsOfTheirScore is what ties it to the score.
            double step = 60000.0 / sec["bpm"].GetDouble() / 4, end = start + 16 * step;
            bool any = false;
            for (const auto& n : sec["sectionNotes"].GetArray()) {
                // Hurt notes are not sung. The skip comes before any is set, so a bar holding
                // nothing but hurt notes and events counts as empty and may have to be silent.
                if (n[1].GetInt() < 0 || std::string(n[3].GetString()) == "Hurt Note") continue;
                any = true;
                double t = n[0].GetDouble();
                // A note is taken to sound for its sustain plus one step: at 1000 ms with no
                // sustain and a step of 125 ms it ends at 1125. The maximum keeps a long hold from
                // being forgotten when shorter notes follow.
                lastEnd = std::max(lastEnd, t + n[2].GetDouble() + step);
                // Compares the high frequencies of the 15 ms after the note with those from 25 to
                // 5 ms before it; the gap keeps a slightly early attack out of the first window.
                // The small constant avoids dividing by zero after silence. A rise from 0.01 to
                // 0.02 gives about 1.98 and passes; a steady level gives about 1 and fails.
                double onset = rms(t, t + 15, true) / (rms(t - 25, t - 5, true) + 1e-4);
                if (onset < 1.2)
                    problems.push_back(id + ": no syllable starts at the note at " + std::to_string(t) +
                                       " ms");
                ++sung;
            }
            // A bar with no notes, after the last sound has died away, must be quiet.
            if (!any && start > lastEnd + 300) {
                // The 300 ms leave room for the last sound to fade: after an end at 8125 ms, a bar
                // has to start later than 8425 ms to be judged.
                ++quiet;
                if (rms(start, end, false) > 0.003)
                    problems.push_back(id + ": the voices sing in an empty bar at " + std::to_string(start) +
                                       " ms");
            }
            start = end;
        }
        // The decoder allocated the buffer with malloc. It can go only now, because rms reads it
        // throughout the loop above.
        free(pcm);
        EXPECT_GT(sung, 50) << id;
        // Without an empty bar the silence check would have judged nothing, so each song must
        // offer at least one.
        EXPECT_GT(quiet, 0) << id << ": no empty bar to listen to";
    }
    EXPECT_TRUE(problems.empty()) << join(problems);
}

// Stages without props in code place their layers from a stage script: each
// script must compile and name only pictures and frames the pack holds.
TEST(ContentPack, StageScriptsCompileAndNameExistingPictures) {
    std::vector<std::string> problems;
    int scripts = 0;
    for (const auto& path : pack().files.at("default")) {
        if (path.rfind("assets/stages/", 0) != 0 || fs::path(path).extension() != ".lua") continue;
        ++scripts;
        std::string code = readFile(kBuild + "/" + path);
        // The script is compiled, not run: the state has no libraries and no game functions, so a
        // call would fail. A new state for each file keeps one script from affecting the next.
        lua_State* L = luaL_newstate();
        if (luaL_loadbuffer(L, code.data(), code.size(), path.c_str()) != 0)
            problems.push_back(path + ": " + lua_tostring(L, -1));
        // Has to follow the error report, since the message text belongs to the state and goes
        // away with it.
        lua_close(L);
        std::istringstream in(code);
        for (std::string line; std::getline(in, line);) {
            // The two names do not contain each other, so each is searched for. The scan works on
            // single lines of text: a call must have its first two arguments on the line where it
            // starts.
            bool animated = line.find("makeAnimatedLuaSprite(") != std::string::npos;
            if (!animated && line.find("makeLuaSprite(") == std::string::npos) continue;
            // The picture is the second quoted argument.
            size_t a = line.find('\'', line.find('\'', line.find('\'') + 1) + 1), b = line.find('\'', a + 1);
            // In makeLuaSprite('sky', 'stages/dusk', 0, 0) the first two quotes enclose the tag; a
            // is the third quote and b the fourth, which leaves stages/dusk. Only single quotes
            // are looked for.
            std::string key = line.substr(a + 1, b - a - 1);
            if (pack().find("images/" + key + ".png").empty())
                problems.push_back(path + ": no picture " + key);
            // An animated sprite needs the XML beside its picture, while a plain one is satisfied
            // with the PNG.
            if (animated && pack().find("images/" + key + ".xml").empty())
                problems.push_back(path + ": no atlas " + key);
        }
    }
    EXPECT_GT(scripts, 3);
    EXPECT_TRUE(problems.empty()) << join(problems);
}

// The array test and the size come first, so the elements are read only if there are two. Callers
// check with HasMember before they look the value up.
bool isNumberPair(const rapidjson::Value& v) {
    return v.IsArray() && v.Size() == 2 && v[0].IsNumber() && v[1].IsNumber();
}

// A dialogue portrait file names an atlas under images/dialogue/, a side the box
// slides it in from, and expressions whose talking and idle frames exist and
// do not catch each other's frames.
TEST(ContentPack, PortraitFilesMatchTheirAtlases) {
    std::vector<std::string> problems;
    int portraits = 0;
    for (const auto& path : pack().files.at("default")) {
        if (path.rfind("assets/images/dialogue/", 0) != 0 || fs::path(path).extension() != ".json") continue;
        ++portraits;
        rapidjson::Document doc;
        if (!parseJson(kBuild + "/" + path, doc) || !doc.IsObject()) {
            problems.push_back(path + " is not JSON");
            continue;
        }
        if (!doc.HasMember("image") || !doc["image"].IsString()) {
            problems.push_back(path + ": no image");
            continue;
        }
        // The image is named relative to images/dialogue/, so the folder is put in front to make
        // an atlas key.
        auto frames = readAtlas(std::string("dialogue/") + doc["image"].GetString(), problems);
        static const std::set<std::string> sides = {"left", "center", "right"};
        if (!doc.HasMember("dialogue_pos") || !doc["dialogue_pos"].IsString() ||
            !sides.count(doc["dialogue_pos"].GetString()))
            problems.push_back(path + ": dialogue_pos is not left, center or right");
        if (!doc.HasMember("scale") || !doc["scale"].IsNumber() || doc["scale"].GetDouble() <= 0)
            problems.push_back(path + ": no positive scale");
        if (!doc.HasMember("position") || !isNumberPair(doc["position"]))
            problems.push_back(path + ": position is not an [x, y] pair");
        if (!doc.HasMember("animations") || !doc["animations"].IsArray() || doc["animations"].Empty()) {
            problems.push_back(path + ": no expressions");
            continue;
        }
        std::set<std::string> names;
        // Gathers the talking and idle prefixes of all expressions in the file, because the clash
        // test below has to compare across expressions too.
        std::vector<std::string> prefixes;
        for (const auto& a : doc["animations"].GetArray()) {
            if (!a.IsObject() || !a.HasMember("anim") || !a["anim"].IsString() || !a.HasMember("loop_name") ||
                !a["loop_name"].IsString() || !a.HasMember("idle_name") || !a["idle_name"].IsString()) {
                problems.push_back(path + ": an expression lacks anim, loop_name or idle_name");
                continue;
            }
            std::string anim = a["anim"].GetString();
            if (!names.insert(anim).second) problems.push_back(path + ": \"" + anim + "\" is listed twice");
            for (const char* k : {"loop_name", "idle_name"}) {
                // Added before the frames are counted, so a prefix without frames still takes part
                // in the clash test.
                prefixes.push_back(a[k].GetString());
                if (countPrefix(frames, prefixes.back()) == 0)
                    problems.push_back(path + ": " + k + " \"" + prefixes.back() + "\" names no frames");
            }
            for (const char* k : {"loop_offsets", "idle_offsets"})
                if (!a.HasMember(k) || !isNumberPair(a[k]))
                    problems.push_back(path + ": \"" + anim + "\" has no " + k + " pair");
        }
        // Compares each ordered pair. "happy" would also pick up the frames of "happy idle", since
        // animations collect frames by prefix. Equal prefixes are left alone, so an expression may
        // use the same frames for talking and idling.
        for (const auto& p : prefixes)
            for (const auto& q : prefixes)
                if (p != q && q.rfind(p, 0) == 0)
                    problems.push_back(path + ": \"" + p + "\" also catches the frames of \"" + q + "\"");
        // The box sizes a portrait by its frame width once; every frame must share it.
        for (const Frame& f : frames)
            if (f.fw != frames[0].fw || f.fh != frames[0].fh)
                problems.push_back(path + ": frame " + f.name + " has another untrimmed size");
    }
    EXPECT_GE(portraits, 3);
    EXPECT_TRUE(problems.empty()) << join(problems);
}

// The songs' dialogue: dialogue.json for the box with portraits (every line names
// a portrait the pack holds, and one of its expressions), and <song>Dialogue.txt
// for the pixel box, which only the pixel week's songs open.
TEST(ContentPack, DialogueFilesParseAndNameExistingPortraits) {
    std::vector<std::string> problems;
    int withPortraits = 0, pixel = 0;
    static const std::set<std::string> pixelSongs = {"plenko", "sorrath", "spindrel"};
    for (const auto& path : pack().files.at("default")) {
        if (path.rfind("assets/data/", 0) != 0) continue;
        fs::path p(path);
        // The folder is the song's id. A file lying directly in assets/data/, such as
        // tutorial.json, gets "data" as its song and matches neither of the two file names below.
        std::string song = p.parent_path().filename().string(), file = p.filename().string();
        // The chart without a suffix stands for the song: dialogue in a folder that has no such
        // chart belongs to no song.
        bool chart = pack().has("default", "assets/data/" + song + "/" + song + ".json");
        if (file == "dialogue.json") {
            ++withPortraits;
            if (!chart) problems.push_back(path + ": no song " + song);
            rapidjson::Document doc;
            if (!parseJson(kBuild + "/" + path, doc) || !doc.IsObject() || !doc.HasMember("dialogue") ||
                !doc["dialogue"].IsArray() || doc["dialogue"].Empty()) {
                problems.push_back(path + ": no \"dialogue\" list of lines");
                continue;
            }
            for (const auto& line : doc["dialogue"].GetArray()) {
                if (!line.IsObject() || !line.HasMember("portrait") || !line["portrait"].IsString()) {
                    problems.push_back(path + ": a line without a portrait");
                    continue;
                }
                std::string who = line["portrait"].GetString();
                bool exists = false;
                // An unknown portrait gives an empty set, so a line that also names an expression
                // is reported twice, once for each.
                auto expressions = portraitExpressions(who, &exists);
                if (!exists) problems.push_back(path + ": no portrait " + who);
                if (line.HasMember("expression") &&
                    (!line["expression"].IsString() || !expressions.count(line["expression"].GetString())))
                    problems.push_back(path + ": " + who + " has no such expression");
                // Portrait and text are required. The expression above and the box state and speed
                // below may be left out, but are checked when present.
                if (!line.HasMember("text") || !line["text"].IsString() || !line["text"].GetStringLength())
                    problems.push_back(path + ": a line of " + who + " without text");
                if (line.HasMember("boxState") &&
                    (!line["boxState"].IsString() || (std::string(line["boxState"].GetString()) != "normal" &&
                                                      std::string(line["boxState"].GetString()) != "angry")))
                    problems.push_back(path + ": boxState is neither normal nor angry");
                if (line.HasMember("speed") && (!line["speed"].IsNumber() || line["speed"].GetDouble() < 0))
                    problems.push_back(path + ": speed is not a typing interval");
            }
        } else if (file.size() > 12 && file.compare(file.size() - 12, 12, "Dialogue.txt") == 0) {
            // The suffix tested has 12 characters and the name must be longer, so a bare
            // Dialogue.txt is not taken for a song's file.
            ++pixel;
            if (file != song + "Dialogue.txt") problems.push_back(path + ": named after another song");
            if (!pixelSongs.count(song))
                problems.push_back(path + ": the pixel box does not open for " + song);
            if (!chart) problems.push_back(path + ": no song " + song);
            std::istringstream in(readFile(kBuild + "/" + path));
            int lines = 0;
            for (std::string line; std::getline(in, line);) {
                if (line.empty()) continue;
                ++lines;
                // ":speaker:text"; the box shows the left portrait for dad and the right one for bf.
                auto second = line.find(':', 1);
                // The search starts at 1 to step over the leading colon. In ":dad:hello" the
                // second colon is at 4, so the speaker is the three characters from 1 and the text
                // starts at 5. Without a second colon the speaker is empty and the line is
                // refused; a text of nothing but spaces is refused as well.
                std::string speaker = second == std::string::npos ? "" : line.substr(1, second - 1);
                if (line[0] != ':' || (speaker != "dad" && speaker != "bf") ||
                    line.find_first_not_of(' ', second + 1) == std::string::npos)
                    problems.push_back(path + ": \"" + line + "\" is not :dad:text or :bf:text");
            }
            if (lines == 0) problems.push_back(path + " has no lines");
        }
    }
    EXPECT_GE(withPortraits, 1) << "no song opens with the portrait dialogue box";
    EXPECT_GE(pixel, 1) << "no song opens with the pixel dialogue box";
    EXPECT_TRUE(problems.empty()) << join(problems);
}

// Each cut-scene script of content/videos makes a short H.264 clip (and its
// subtitled variant, which must differ from the plain one) that ffprobe reads.
TEST(ContentPack, CutSceneVideosArePlayableClips) {
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed, so the pack has no videos";
    std::vector<std::string> problems;
    int clips = 0;
    for (const auto& e : fs::directory_iterator(kSource + "/content/videos")) {
        if (e.path().extension() != ".txt") continue;
        std::string plain, subtitled;
        std::istringstream in(readFile(e.path().string()));
        for (std::string line; std::getline(in, line);) {
            // The prefix includes its space, so 6 and 10 are the lengths to cut off, and the rest
            // of the line is the key. If a script repeats a line, the last one counts.
            if (line.rfind("video ", 0) == 0) plain = line.substr(6);
            if (line.rfind("subtitled ", 0) == 0) subtitled = line.substr(10);
        }
        for (const std::string& key : {plain, subtitled}) {
            // A script may leave out the subtitled variant.
            if (key.empty()) continue;
            ++clips;
            std::string file = kBuild + "/" + videoPath(key);
            // Asks for the first video stream and the container's duration as plain key=value
            // lines. Errors are merged into the same output, so they appear in the message when no
            // codec is found.
            std::string cmd =
                "ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height"
                ":format=duration -of default=noprint_wrappers=1 \"" +
                file + "\" 2>&1";
            std::string info;
            // If the pipe cannot be opened, info stays empty and the checks below report the clip,
            // so this needs no branch of its own.
            if (FILE* p = popen(cmd.c_str(), "r")) {
                char buf[256];
                while (std::fgets(buf, sizeof buf, p)) info += buf;
                pclose(p);
            }
            // Cuts the text between "k=" and the end of its line: width=640 gives 640. An absent
            // key gives an empty string, which callers test before converting, because stod and
            // stoi throw on empty text.
            auto value = [&](const std::string& k) {
                auto at = info.find(k + "=");
                return at == std::string::npos
                           ? std::string()
                           : info.substr(at + k.size() + 1, info.find('\n', at) - at - k.size() - 1);
            };
            // An absent duration becomes 0 and so fails the lower limit of one second.
            double seconds = value("duration").empty() ? 0 : std::stod(value("duration"));
            if (value("codec_name") != "h264" && value("codec_name") != "mpeg4")
                problems.push_back(key + ": no H.264 or MPEG-4 video stream (" + info + ")");
            if (value("width").empty() || std::stoi(value("width")) <= 0)
                problems.push_back(key + ": no picture size");
            if (seconds < 1 || seconds > 20)
                problems.push_back(key + ": lasts " + std::to_string(seconds) + " s");
        }
        if (!subtitled.empty() &&
            readFile(kBuild + "/" + videoPath(plain)) == readFile(kBuild + "/" + videoPath(subtitled)))
            problems.push_back(subtitled + " shows no subtitles: it equals " + plain);
    }
    EXPECT_GE(clips, 10);
    EXPECT_TRUE(problems.empty()) << join(problems);
}

// A second run of the generator makes the same bytes as the build did.
TEST(ContentPack, GenerationIsDeterministic) {
    // The process id keeps test runs going on at the same time out of each other's folder. Ids are
    // reused, so anything left from an earlier run is removed first.
    fs::path tmp = fs::temp_directory_path() / ("quorvel-content-" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    std::string cmd =
        "\"" + kBuild + "/tools/quorvel_content\" \"" + kSource + "/content\" \"" + tmp.string() + "\" \"" +
        (tmp / "stamp").string() +
        "\" song-tutorial,character-bf,notes-base,alphabet,layer-stageback,sounds-menu,portrait-gf,"
        "speech-bubble,pixel-dialogue,video-kelvash";
    // Asserts, since after a failed run there may be no assets folder to walk.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    int compared = 0;
    // Walks what this run wrote, so the comparison covers the parts named in the command and not
    // the whole pack. The stamp file lies beside assets/ and is left out.
    for (const auto& e : fs::recursive_directory_iterator(tmp / "assets")) {
        if (!e.is_regular_file()) continue;
        // Relative to the temporary folder the path begins with assets/, the same as in the build
        // tree. A file the build lacks reads as empty and so differs from one with content.
        std::string rel = fs::relative(e.path(), tmp).string();
        EXPECT_EQ(readFile(e.path().string()), readFile(kBuild + "/" + rel))
            << rel << " differs between two runs";
        ++compared;
    }
    fs::remove_all(tmp);
    EXPECT_GT(compared, 10);
}

}  // namespace

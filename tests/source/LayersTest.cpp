// The include arrows of the tree point one way: a folder never includes a
// folder above it, the engine never includes the game, and each third-party
// library is included by its one owner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path root = QUORVEL_SOURCE_DIR;

struct Include {
    std::string file;    // relative to the repository
    std::string folder;  // the including file's first folder under engine/ or source/
    std::string target;  // as written between the quotes or brackets
    bool quoted;
};

std::vector<Include> includesUnder(const std::string& top) {
    static const std::regex line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
        const fs::path rel = fs::relative(entry.path(), root / top);
        const std::string folder = rel.has_parent_path() ? rel.begin()->string() : "";
        std::ifstream in(entry.path());
        std::string text;
        std::smatch m;
        while (std::getline(in, text))
            if (std::regex_search(text, m, line))
                out.push_back({top + "/" + rel.string(), folder, m[2], m[1] == "\""});
    }
    return out;
}

std::string firstFolder(const std::string& path) {
    const auto slash = path.find('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

}  // namespace

TEST(Layers, EngineModulesIncludeOnlyTheModulesTheyLinkAndNeverTheGame) {
    // The same arrows as the engine's libraries in CMakeLists.txt.
    const std::map<std::string, std::set<std::string>> allowed = {
        {"core", {}},
        {"platform", {"core"}},
        {"render", {"core"}},
        {"assets", {"core"}},
        {"save", {"core", "assets"}},
        {"tween", {"core"}},
        {"display", {"core", "platform", "render", "assets", "tween"}},
        {"input", {"core", "platform", "render", "assets", "tween", "display"}},
        {"sound", {"core", "platform", "render", "assets", "tween", "display", "save", "input"}},
        {"ui", {"core", "platform", "render", "assets", "tween", "display", "input", "sound"}},
        {"app", {"core", "platform", "render", "assets", "tween", "display", "save", "input", "sound", "ui"}},
    };
    std::ostringstream wrong;
    for (const Include& inc : includesUnder("engine")) {
        if (!inc.quoted) continue;
        const std::string to = firstFolder(inc.target);
        if (fs::exists(root / "source" / inc.target) && !fs::exists(root / "engine" / inc.target)) {
            wrong << "\n  " << inc.file << " includes the game's " << inc.target;
            continue;
        }
        if (to.empty() || to == inc.folder || !allowed.count(to)) continue;
        const auto own = allowed.find(inc.folder);
        if (own == allowed.end() || !own->second.count(to))
            wrong << "\n  " << inc.file << " -> " << inc.target;
    }
    EXPECT_EQ(wrong.str(), "");
}

TEST(Layers, GameFoldersIncludeOnlyTheFoldersBelowThem) {
    // Song play and its scripts are one layer: the play state owns its
    // script hosts, and the script functions drive the play state.
    const std::map<std::string, int> layer = {{"core", 0}, {"chart", 1},     {"objects", 2}, {"cutscenes", 3},
                                              {"play", 4}, {"scripting", 4}, {"menus", 5},   {"editors", 6}};
    std::ostringstream wrong;
    for (const Include& inc : includesUnder("source")) {
        if (!inc.quoted || !fs::exists(root / "source" / inc.target)) continue;
        const auto from = layer.find(inc.folder);
        const auto to = layer.find(firstFolder(inc.target));
        if (from == layer.end() || to == layer.end()) continue;
        if (to->second > from->second) wrong << "\n  " << inc.file << " -> " << inc.target;
    }
    EXPECT_EQ(wrong.str(), "");
}

TEST(Layers, EachLibraryHasOneOwner) {
    struct Owner {
        std::regex header;
        std::string folder;  // the only place that may include it
    };
    const std::vector<Owner> owners = {
        {std::regex(R"(^SDL)"), "engine/platform/"},
        {std::regex(R"(^(GL|EGL|KHR)/)"), "engine/render/"},
        {std::regex(R"(^vlc/)"), "source/cutscenes/vlc/"},
        {std::regex(R"(^(lua|lauxlib|lualib|luajit)\.h)"), "source/scripting/"},
    };
    std::ostringstream wrong;
    for (const char* top : {"engine", "source"})
        for (const Include& inc : includesUnder(top))
            for (const Owner& o : owners)
                if (std::regex_search(inc.target, o.header) && inc.file.rfind(o.folder, 0) != 0)
                    wrong << "\n  " << inc.file << " includes " << inc.target;
    EXPECT_EQ(wrong.str(), "");
}

TEST(Layers, NoGameHeaderShadowsAnEngineHeader) {
    // Both trees are include roots, and both have a core/ folder: one path
    // in both would silently pick whichever root comes first.
    std::ostringstream wrong;
    for (const auto& entry : fs::recursive_directory_iterator(root / "source"))
        if (entry.is_regular_file() && entry.path().extension() == ".hpp") {
            const fs::path rel = fs::relative(entry.path(), root / "source");
            if (fs::exists(root / "engine" / rel)) wrong << "\n  " << rel.string();
        }
    EXPECT_EQ(wrong.str(), "");
}

// Scripts reach classes by name, so a member missing from a class's by-name
// table is a script that quietly reads nil. This walks the public fields and
// functions declared in each class's header and names every one its table
// does not answer to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Registry.hpp"

namespace fs = std::filesystem;

namespace {

// One declared name as the header walk sees it; a declaration such as "Ref<Thing> a, b;" yields
// two of these.
struct Member {
    std::string name;
    bool function = false;
    bool isStatic = false;
};

// A file that cannot be opened gives an empty string rather than an error. The walk then finds no
// class in it, and missingMembers reports that no public members were found.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Comments out, string and character literals emptied.
std::string stripped(const std::string& t) {
    // The walk works on single characters, so a brace, semicolon or quote inside a comment or
    // literal would otherwise be taken for structure.
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t.compare(i, 2, "//") == 0) {
            while (i < t.size() && t[i] != '\n') ++i;
            out += '\n';
        } else if (t.compare(i, 2, "/*") == 0) {
            const std::size_t end = t.find("*/", i + 2);
            // Stops on the closing slash, which the loop's own increment then passes. An
            // unterminated comment swallows the rest of the text.
            i = end == std::string::npos ? t.size() : end + 1;
            // The space keeps the words on either side of the comment from running together.
            out += ' ';
        } else if (t[i] == '"' || t[i] == '\'') {
            const char q = t[i];
            out += q;
            for (++i; i < t.size() && t[i] != q; ++i)
                if (t[i] == '\\') ++i;
            out += q;
        } else {
            out += t[i];
        }
    }
    return out;
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\n\r");
    // Blank input has to leave here: substr throws when given npos as its start.
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\n\r") - b + 1);
}

// Template argument lists removed, innermost first.
std::string withoutTemplates(std::string s) {
    // Matches a pair of angle brackets with no others inside, so nesting is peeled off one layer
    // per pass. "std::map<std::string, Ref<X>> table" becomes "std::map<std::string, Ref> table",
    // then "std::map table"; a further pass changes nothing and ends the loop.
    static const std::regex inner("<[^<>]*>");
    for (std::string prev; prev != s;) {
        prev = s;
        s = std::regex_replace(s, inner, "");
    }
    return s;
}

// Position of the first '=' outside parentheses and braces, or npos.
std::size_t topLevelAssign(const std::string& s) {
    // Tracking depth keeps default arguments from counting: in "call(int a, int b = 2)" the '='
    // sits at depth 1, so the result is npos.
    int depth = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '(' || s[i] == '{' || s[i] == '[') ++depth;
        if (s[i] == ')' || s[i] == '}' || s[i] == ']') --depth;
        if (s[i] == '=' && depth == 0) return i;
    }
    return std::string::npos;
}

std::string lastIdentifier(const std::string& s) {
    // Allows an array bound after the name, so "int keys[4]" gives keys. Text that does not end in
    // a name gives an empty string.
    static const std::regex ident("([A-Za-z_]\\w*)\\s*(\\[[^\\]]*\\])?\\s*$");
    std::smatch m;
    return std::regex_search(s, m, ident) ? m[1].str() : "";
}

bool hasWord(const std::string& s, const std::string& w) {
    // The underscore counts as a word character, so looking for static does not match
    // static_assert. The word goes into the pattern unescaped and must be a plain identifier.
    return std::regex_search(s, std::regex("\\b" + w + "\\b"));
}

// Turns the text of one declaration into the members it declares: none for types, aliases,
// operators, constructors and destructors, one for a function, and one per name for fields.
void classify(const std::string& rawDecl, const std::string& cls, std::vector<Member>& out) {
    std::string d = trim(std::regex_replace(rawDecl, std::regex("\\s+"), " "));
    if (d.empty()) return;
    static const std::regex skip(
        "^(using|friend|typedef|template|enum|class|struct|union|static_assert)\\b|^FLX_");
    if (std::regex_search(d, skip) || d.find("operator") != std::string::npos) return;
    // Has to come before the searches for '(' and ','. "std::function<void(const std::string&,
    // int)> hook" would otherwise look like a function and split at its comma; reduced to
    // "std::function hook" it is a field.
    d = withoutTemplates(d);
    const std::size_t assign = topLevelAssign(d);
    const std::size_t paren = d.find('(');
    // A parenthesis ahead of any top-level '=' means a parameter list; one after it belongs to a
    // field's initialiser, as in "int x = f(1)".
    if (paren != std::string::npos && (assign == std::string::npos || paren < assign)) {
        const std::string head = d.substr(0, paren);
        const std::string name = lastIdentifier(head);
        if (name.empty() || name == cls || head.find('~') != std::string::npos) return;
        out.push_back({name, true, hasWord(head, "static")});
        return;
    }
    std::string fields = assign == std::string::npos ? d : d.substr(0, assign);
    // Removes the braces the walk leaves in place of an initialiser, so that the field's name
    // comes last, where lastIdentifier looks.
    fields = std::regex_replace(fields, std::regex("\\{[^}]*\\}"), "");
    // Taken from the whole declaration, because after the split at commas the word static remains
    // in the first part alone.
    const bool isStatic = hasWord(fields, "static");
    std::stringstream parts(fields);
    for (std::string part; std::getline(parts, part, ',');) {
        const std::string name = lastIdentifier(part);
        if (!name.empty()) out.push_back({name, false, isStatic});
    }
}

// The public members declared in the body of `cls` in `header`.
std::vector<Member> publicMembers(const fs::path& header, const std::string& cls) {
    const std::string t = stripped(readFile(header));
    std::smatch m;
    // Excluding ';' before the brace passes over a forward declaration, while a list of base
    // classes may still stand there.
    const std::regex start("\\b(class|struct)\\s+" + cls + "\\b[^;{]*\\{");
    if (!std::regex_search(t, m, start)) return {};
    // Members ahead of the first access label are public in a struct and private in a class.
    bool isPublic = m[1] == "struct";
    std::size_t i = static_cast<std::size_t>(m.position(0) + m.length(0));
    std::vector<Member> out;
    std::string buf;
    static const std::regex access("^\\s*(public|private|protected)\\s*:(?!:)");
    // Tells a function's body from a brace initialiser: a function's head ends with its parameter
    // list, perhaps followed by const, noexcept, override or final.
    static const std::regex functionHead("\\)\\s*(const)?\\s*(noexcept)?\\s*(override)?\\s*(final)?\\s*$");
    // Strips access labels from the front of the pending text and records the last one. It must
    // run before a declaration is judged, or that declaration would be filed under the previous
    // access.
    auto takeAccess = [&] {
        std::smatch a;
        while (std::regex_search(buf, a, access)) {
            isPublic = a[1] == "public";
            buf = buf.substr(static_cast<std::size_t>(a.length(0)));
        }
    };
    // Entered with i on an opening brace and left with i just past its match. Nothing in between
    // reaches buf, so locals and members of nested types are not collected.
    auto skipBraces = [&] {
        int depth = 1;
        for (++i; i < t.size() && depth > 0; ++i) {
            if (t[i] == '{') ++depth;
            if (t[i] == '}') --depth;
        }
    };
    while (i < t.size()) {
        const char c = t[i];
        // Inner braces are jumped over as pairs, so a closing brace met here is the class's own.
        if (c == '}') break;  // the end of the class
        if (c == '{') {
            takeAccess();
            const std::string head = trim(buf);
            const bool nestedType = std::regex_search(head, std::regex("^(class|struct|enum|union)\\b"));
            // The check for '=' covers a field initialised with a lambda: "hook = [](int x)" also
            // ends in a parenthesis, yet it is a field and its declaration runs on to the
            // semicolon.
            const bool function = topLevelAssign(withoutTemplates(head)) == std::string::npos &&
                                  std::regex_search(head, functionHead);
            skipBraces();
            if (nestedType || function) {
                // A function with a body needs no semicolon after it, so it is classified here.
                if (function && isPublic) classify(head, cls, out);
                buf.clear();
            } else {
                buf += " {} ";  // a brace initialiser: the declaration goes on
            }
            // skipBraces has already moved past the closing brace; the increment at the end of the
            // loop would lose a character.
            continue;
        }
        if (c == ';') {
            takeAccess();
            if (isPublic) classify(buf, cls, out);
            buf.clear();
        } else {
            buf += c;
            if (c == ':') takeAccess();
        }
        ++i;
    }
    return out;
}

// A class to check and where its header lies below the source directory. The lookup uses just the
// keys of notByName; the reasons are there for the reader.
struct Covered {
    const char* cls;
    const char* header;
    // Members deliberately left out of the table, each with its reason.
    std::map<std::string, std::string> notByName;
};

std::string missingMembers(const Covered& c) {
    const flx::ClassInfo* info = flx::Registry::find(c.cls);
    if (!info) return std::string(c.cls) + " has no by-name table";
    const auto members = publicMembers(fs::path(QUORVEL_SOURCE_DIR) / c.header, c.cls);
    // Finding nothing is reported as a failure, so a renamed class or moved header cannot pass as
    // fully covered.
    if (members.empty()) return std::string("no public members found for ") + c.cls + " in " + c.header;
    std::string missing;
    std::set<std::string> seen;
    for (const Member& m : members) {
        // Overloads share one name and therefore one table entry, so a name is looked up the first
        // time it is met.
        if (c.notByName.count(m.name) || !seen.insert(m.name).second) continue;
        // A static may also be offered on the instances (a method of the
        // state that does not use the state); an instance member must be there.
        const bool statics = m.isStatic || info->kind == flx::ClassInfo::Kind::Statics;
        // For an instance member a static entry is not enough: scripts look it up on the object.
        const bool onInstances = info->field(m.name) != nullptr || info->method(m.name) != nullptr;
        const bool found = onInstances || (statics && info->staticMember(m.name) != nullptr);
        if (!found)
            missing += std::string(" ") + (statics ? "static " : "") + (m.function ? "function " : "field ") +
                       m.name + ";";
    }
    return missing;
}

// Built on the first call and kept. Adding a class here is what puts it under the check.
const std::vector<Covered>& covered() {
    static const std::vector<Covered> list = {
        {"Controls", "source/core/Controls.hpp", {{"properties", "the C++ table behind the 28 properties"}}},
        {"PlayerSettings", "source/core/PlayerSettings.hpp", {}},
        {"AvatarSignal", "source/core/PlayerSettings.hpp", {}},
        {"ClientPrefs", "source/core/ClientPrefs.hpp", {}},
        {"JambleLua",
         "source/scripting/JambleLua.hpp",
         {{"fromLua", "works on a Lua stack"},
          {"fromLuaChecked", "works on a Lua stack"},
          {"toLua", "works on a Lua stack"},
          {"addCallback", "takes a C++ handler"},
          {"alert", "the message-box hook, a C++ function"}}},
        {"ModchartSprite", "source/scripting/ModchartSprite.hpp", {}},
        {"DebugLuaText", "source/scripting/DebugLuaText.hpp", {}},
        {"PlayState",
         "source/play/PlayState.hpp",
         {{"unspawnCursor", "where spawning stands in the pending list; unspawnNotes shows what is left"},
          {"judgement", "the rating of a difference, a helper of popUpScore"},
          {"scoreText", "the score line's text, a helper of the frame"},
          {"timeText", "the time display's text, a helper of the frame"},
          {"pendingNoteCount", "a helper behind unspawnNotes"},
          {"pendingNotes", "the reader behind unspawnNotes"},
          {"setPendingNotes", "the writer behind unspawnNotes"},
          {"buildStage", "a piece of create"},
          {"buildPollwickEventLights", "a piece of create"},
          {"stageBeatBefore", "a piece of beatHit"},
          {"stageBeatAfter", "a piece of beatHit"},
          {"stageUpdate", "a piece of update"},
          {"songTimedEffects", "a piece of stepHit"},
          {"RESYNC_THRESHOLD", "a constant of resyncVocals"}}},
    };
    return list;
}

TEST(ByNameCompleteness, EveryPublicMemberOfEachCoveredClassAnswersByName) {
    // Comparing with an empty string prints the full list of absent names on failure, and the loop
    // still goes on to the other classes.
    for (const Covered& c : covered()) EXPECT_EQ(missingMembers(c), "") << c.cls << " lacks by name:";
}

TEST(ByNameCompleteness, TheHeaderWalkFindsWhatAHeaderDeclares) {
    // A header written the ways the game's headers are: it must find every
    // public member, and nothing private, nested or inside a body.
    const fs::path p = fs::path(QUORVEL_BINARY_DIR) / "by-name-walk.hpp";
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // and closed before publicMembers opens it.
    std::ofstream(p) << R"(
#pragma once
class Sample : public Base {
    int hiddenAtStart;
public:
    using Alias = int;
    struct Nested { int notMine; void alsoNotMine(); };
    explicit Sample(int x = 0);
    ~Sample() override;
    Ref<Thing> a, b;                 // two fields
    std::map<std::string, Ref<X>> table;
    std::vector<int> list{1, 2, 3};
    static inline std::function<void(const std::string&, int)> hook;
    static constexpr int LIMIT = 5;
    bool inlineBody() const { if (a) { return true; } return false; }
    virtual Dynamic call(const std::string& e, const std::vector<Dynamic>& args = {});
    static void helper(int a, int b);
    double withDefault = 1.5;
    bool operator==(const Sample& o) const;
private:
    int secret;
    void hiddenFn();
};
)";
    const auto members = publicMembers(p, "Sample");
    std::vector<std::string> got;
    for (const auto& m : members)
        got.push_back((m.isStatic ? "static " : "") + m.name + (m.function ? "()" : ""));
    // In declaration order, which the vector comparison also checks. The alias, the nested type,
    // the constructor, the destructor and the operator are public in the sample but must not
    // appear.
    const std::vector<std::string> want = {"a",
                                           "b",
                                           "table",
                                           "list",
                                           "static hook",
                                           "static LIMIT",
                                           "inlineBody()",
                                           "call()",
                                           "static helper()",
                                           "withDefault"};
    EXPECT_EQ(got, want);
    // Reached even when the comparison fails, because an expectation does not end the test.
    fs::remove(p);
}

}  // namespace

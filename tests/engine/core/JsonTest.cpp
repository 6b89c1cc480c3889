/*
 * Pins down how Json turns text into Dynamic values and back: number kinds and limits, escapes,
 * encoding, layout, and the wording and position of errors. Round-trip tests parse, write and
 * parse again, then compare the two trees with sameValue, which tells an int from a float. Error
 * tests catch JsonError and compare its fields literally, so a changed message or column rule
 * shows up at once. Towards the end, readLeading feeds parseLeading a text in small pieces, and
 * the result is held to what parse makes of the whole text.
 */
#include "core/Json.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace flx {
namespace {

// Same kinds (int apart from float), same values, same keys in the same order.
::testing::AssertionResult sameValue(const Dynamic& a, const Dynamic& b, const std::string& where = "$") {
    // Comparing kinds first makes an int 2 and a float 2.0 differ, although == treats them as
    // equal. It also lets the branches below look at the kind of a alone.
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << where << ": " << a.typeName() << " vs " << b.typeName();
    if (a.isArray()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << where << ": array sizes differ";
        for (int i = 0; i < a.size(); ++i)
            if (auto r = sameValue(a.at(i), b.at(i), where + "[" + std::to_string(i) + "]"); !r) return r;
        return ::testing::AssertionSuccess();
    }
    if (a.isRecord()) {
        // The key lists are compared in order, and b.get(k) below can then rely on b having each
        // key of a.
        if (a.keys() != b.keys()) return ::testing::AssertionFailure() << where << ": keys differ";
        for (const auto& [k, v] : a.entries())
            if (auto r = sameValue(v, b.get(k), where + "." + k); !r) return r;
        return ::testing::AssertionSuccess();
    }
    // Compares by value, so 0.0 and -0.0 pass as equal; a test that cares about the sign of zero
    // has to check signbit itself. NaN would differ even from itself.
    if (a.isFloat() && a.asFloat() != b.asFloat())
        return ::testing::AssertionFailure() << where << ": " << a.asFloat() << " vs " << b.asFloat();
    if (!(a == b))
        return ::testing::AssertionFailure() << where << ": " << a.asString() << " vs " << b.asString();
    return ::testing::AssertionSuccess();
}

TEST(Json, ParsesKindsAndKeepsMemberOrder) {
    // The way a number is written decides its kind as well as its size: 1e2 is a whole number but
    // becomes a float because of its exponent.
    Dynamic v = Json::parse(R"({"zeta": 1, "alpha": 1.5, "mid": -7, "big": 3000000000, "exp": 1e2,
        "t": true, "f": false, "n": null, "s": "text", "a": [1, [2, null], {}]})");
    ASSERT_TRUE(v.isRecord());
    EXPECT_EQ(v.keys(),
              (std::vector<std::string>{"zeta", "alpha", "mid", "big", "exp", "t", "f", "n", "s", "a"}));
    EXPECT_TRUE(v.get("zeta").isInt());
    EXPECT_TRUE(v.get("alpha").isFloat());
    EXPECT_TRUE(v.get("mid").isInt());
    EXPECT_TRUE(v.get("big").isFloat());  // does not fit in 32 bits
    EXPECT_EQ(v.get("big").asFloat(), 3000000000.0);
    EXPECT_TRUE(v.get("exp").isFloat());
    // A null member stays in the record, so has() is checked apart from the value.
    EXPECT_TRUE(v.has("n"));
    EXPECT_TRUE(v.get("n").isNull());
    EXPECT_EQ(v.get("a").at(1).size(), 2);
    EXPECT_TRUE(v.get("a").at(1).at(1).isNull());
    EXPECT_TRUE(v.get("a").at(2).isRecord());
}

// A save file or chart ending in a long string: the string scan reads
// 16-byte blocks, and none may reach past the text (the sanitizer build
// tells). Every length, so that the text's end falls on each offset.
TEST(Json, StringsOfEveryLengthAtTheEndOfTheText) {
    // Lengths 0 to 47 run through three 16-byte blocks, so the closing quote falls on each offset
    // within a block.
    for (int n = 0; n < 48; ++n) {
        const std::string value(static_cast<std::size_t>(n), 'x');
        const Dynamic d = Json::parse("{\"k\":\"" + value + "\"}");
        EXPECT_EQ(d.get("k").str(), value) << n;
        // Here the closing quote is the very last byte of the text; in the record above a brace
        // still follows it.
        EXPECT_EQ(Json::parse("\"" + value + "\"").str(), value) << n;
    }
}

// A std::string is read in place (ending in its own NUL, nothing written)
// unless its strings hold escapes; anything else is read from a copy. Both
// give the same value or the same error, to the byte.
TEST(Json, ReadingAStringInPlaceMatchesReadingACopy) {
    // The long numbers need digits and exponent taken together. A 1 with 309 zeros is too large
    // for a double, but with e-300 it is 1e9. Likewise 400 zeros after the point and then a 1 make
    // 1e-401, which e330 brings back to 1e-71. A reader that judged either part alone would refuse
    // the first or turn the second into zero.
    std::vector<std::string> texts = {
        R"({"notes": [[1234.5714285714287, 3, 0, "Hurt Note"], [1300, -1, "Hey!", "0", ""]]})",
        "\t[\n\t\t1,\n\t\t\"a\"\n\t]\n\t \r\n",  // blanks after the value, up to the end
        "7",
        "[]",
        "{}",
        "\"\"",
        " \"x\"",
        "[\"Hurt Note\",\"Hurt Note\",\"Hurt Note\"]",
        R"({"k\"ey": "a\\b\n", "plain": "after an escape"})",
        R"(["\u00e9\ud83d\ude00", "ok"])",
        "\xEF\xBB\xBF{\"a\": \"b\"}",
        "[\"\xc3\xa9\xe2\x9c\x93 and \\t\"]",
        // Broken: each names the same place and reason both ways.
        "",
        "{\"a\": \"unterminated",
        "[\"\xff\"]",
        "[\"a\\ud800\"]",
        "[\"\\udc00\"]",
        "{\"a\": 1e400}",
        std::string("{\"a\": 1}") + '\0' + "x",
        "[\"a\\q\"]",
        "[\"\\n\" 1]",
        "[1, 2,\n 3,\n ]",
        "\"\t\"",
        std::string(600, '[') + std::string(600, ']'),
        // Numbers of every form, and near-forms.
        "[0, -0, 7, -7, 2147483647, 2147483648, -2147483648, -2147483649, 123456789012345678901234]",
        "[1.5, -0.0, 1E5, 1e+2, 0.5e-3, 4.9e-325, 1234.5714285714287, 999999999999999999]",
        "[0e348, -0e999, 1e308, 10e308, 1.5e309, 0.0001e310, 1e-400, 0.1e+0308]",
        "[0e348]",
        "[1.5e309]",
        "[10e308]",
        "[" + std::string(310, '1') + "]",
        "[1" + std::string(309, '0') + "e-300]",
        "[0." + std::string(400, '0') + "1e330]",
        "     0.000e-32",  // zero, though rapidjson's own reading makes it 2.6e-54
        // Broken after a number that rapidjson alone read outside its tables.
        "[0." + std::string(330, '0') + "e-302\xa1]",
        "[0." + std::string(330, '0') + "1e-302, 1e400]",
        "[0." + std::string(330, '0') + "1e-2, tru]",
        "01",
        "[1.]",
        "[1.e5]",
        "[-]",
        "[1e]",
        "[1e+]",
        "[.5]",
        "[+1]",
        "-",
        "[1 2]",
        "{\"a\" 1}",
        "{\"a\": tru}",
        "[nul]",
        "{\"k\": \"ctrl \x01 char\"}",
    };
    // Lengths 0 to 19 carry the end of a string across a 16-byte boundary, and the next loop does
    // the same with blanks after a number.
    for (int n = 0; n < 20; ++n)
        texts.push_back("[\"" + std::string(static_cast<std::size_t>(n), 'x') + "\"]");
    for (int n = 0; n < 20; ++n) texts.push_back("[1" + std::string(static_cast<std::size_t>(n), ' ') + "]");
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        // An empty message stands for a text that was accepted. When both readings fail, both
        // values stay null, so the message comparison is what counts.
        std::string copyError, inPlaceError;
        Dynamic fromCopy, inPlace;
        try {
            // The string_view picks the reading from a copy, while the plain std::string below
            // picks the reading in place. Dropping the conversion would compare one path with
            // itself.
            fromCopy = Json::parse(std::string_view(text), "t.json");
        } catch (const JsonError& e) {
            copyError = e.what();
        }
        try {
            inPlace = Json::parse(text, "t.json");
        } catch (const JsonError& e) {
            inPlaceError = e.what();
        }
        EXPECT_EQ(inPlaceError, copyError);
        EXPECT_TRUE(sameValue(inPlace, fromCopy));
    }
    const std::string text = R"(["a\nb", "c"])";
    // The text holds an escape, whose decoded form is shorter than its source; decoding it inside
    // the caller's buffer would change these bytes.
    const std::string before = text;
    EXPECT_EQ(Json::parse(text).at(0).str(), "a\nb");
    EXPECT_EQ(text, before) << "the caller's text is left as it was";
}

TEST(Json, RepeatedKeyKeepsItsFirstPlaceAndLastValue) {
    Dynamic v = Json::parse(R"({"a": 1, "b": 2, "a": [3]})");
    EXPECT_EQ(v.keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Json::stringify(v), R"({"a":[3],"b":2})");
}

TEST(Json, IntegerLimits) {
    struct Case {
        const char* text;
        bool isInt;
        double value;
    };
    // A number is an int only when it is written without fraction or exponent and fits 32 bits,
    // hence 1.0 is a float. Beyond that it becomes the nearest double, even past 64 bits:
    // 999999999999999999 reads as 1e18. The text -0 is an int and so loses its sign.
    const Case cases[] = {
        {"2147483647", true, 2147483647.0},
        {"-2147483648", true, -2147483648.0},
        {"2147483648", false, 2147483648.0},
        {"-2147483649", false, -2147483649.0},
        {"0", true, 0},
        {"1.0", false, 1.0},
        {"18446744073709551616", false, 18446744073709551616.0},
        {"-0", true, 0},
        {"999999999999999999", false, 999999999999999999.0},
        {"-9999999999999999999", false, -9999999999999999999.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Dynamic v = Json::parse(c.text);
        EXPECT_EQ(v.isInt(), c.isInt);
        // asFloat also reads an int, so one column of doubles serves both kinds.
        EXPECT_EQ(v.asFloat(), c.value);
    }
}

TEST(Json, FullPrecisionFloats) {
    // Values whose nearest double needs the careful path of the parser.
    for (const char* text : {"0.1", "2.2250738585072014e-308", "1.7976931348623157e308",
                             "0.30000000000000004", "123456.789012345678", "5e-324"}) {
        SCOPED_TRACE(text);
        // strtod serves as the reference, and the comparison is exact: being one unit off in the
        // last place is a failure. The list includes the largest finite double, the smallest
        // normal one and the smallest above zero.
        EXPECT_EQ(Json::parse(text).asFloat(), std::strtod(text, nullptr));
    }
}

// Numbers at the edges of a double, inside containers as a chart holds them:
// too small reads as a zero of its sign, too large is refused (whatever its
// sign; -1.8e308 once read as NaN, 4.9e-325 as -9e307).
TEST(Json, NumbersBeyondADoubleReadOrFailAsBefore) {
    struct Case {
        const char* text;
        double value;  // of element 1
        const char* reason;
    };
    // The smallest double above zero is about 4.94e-324, and a text rounds to it or to zero
    // depending on the half, about 2.47e-324. So 2.4703282292062328e-324, just above the half,
    // reads as 5e-324, while 4.9e-325 reads as 0.
    const Case cases[] = {
        {"[1, 1e-400]", 0.0, nullptr},
        {"[1, -4.9e-325, 2]", -0.0, nullptr},
        {"[1, 4.9e-325]", 0.0, nullptr},
        {"[1, 0.0000e-99999999999999]", 0.0, nullptr},
        {"[1, 2.4703282292062328e-324]", 5e-324, nullptr},
        {"[1, -0]", 0.0, nullptr},
        {"[1, 1e400]", 0, "Number too big to be stored in double."},
        {"{\"a\": [1, -1.8e308]}", 0, "Number too big to be stored in double."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A null reason marks a text that must be read; the others must be refused with that very
        // message.
        if (!c.reason) {
            const Dynamic v = Json::parse(c.text);
            EXPECT_EQ(v.at(1).asFloat(), c.value);
            // 0.0 == -0.0 holds, so the comparison above cannot see a lost sign.
            EXPECT_EQ(std::signbit(v.at(1).asFloat()), std::signbit(c.value));
            continue;
        }
        try {
            Json::parse(c.text, "data/x/x.json");
            // Reached only when parse did not throw; without it a text wrongly accepted would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const JsonError& e) {
            EXPECT_EQ(e.reason(), c.reason);
        }
    }
    EXPECT_TRUE(Json::parse("[1, -0]").at(1).isInt());
}

// Chart times and the like, written shortest: each reads back as the very
// double it was written from, in every place a value can stand.
TEST(Json, ShortestWrittenDoublesReadBackExactly) {
    // A fixed seed makes the same 4000 numbers on each run, so the index in a failure message
    // leads back to the same value.
    std::uint64_t seed = 12345;
    auto next = [&] {
        // Unsigned arithmetic wraps modulo 2^64 by definition, which this generator builds on; a
        // signed type would overflow.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return seed;
    };
    std::vector<double> written;
    std::string text = "[";
    for (int i = 0; i < 4000; ++i) {
        // Dropping 11 of the 64 bits leaves 53, as many as a double holds exactly. Divided by 2^53
        // they give a value from 0 up to but not including 1.
        const double unit = static_cast<double>(next() >> 11) / 9007199254740992.0;
        // Gives powers of ten from -20 to 19.
        const int magnitude = static_cast<int>(next() % 40) - 20;
        double d = unit * std::pow(10.0, magnitude) * (i % 3 == 0 ? -1 : 1);
        // Sevenths do not end in decimal, so their shortest text is long: 8642 / 7 is written
        // 1234.5714285714287.
        if (i % 5 == 0) d = static_cast<double>(next() % 600000) / 7.0;  // ms at a tempo
        written.push_back(d);
        char buf[64];
        // Without a precision, to_chars writes the fewest digits that still identify the double.
        // It adds no terminating NUL, so r.ptr marks the end of the text.
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        if (i > 0) text += i % 2 ? "," : ", ";
        // Each seventh number sits in a record, so that a number is also followed by a brace and
        // not just by a comma. The loop that reads back has to use the same i % 7 test.
        text += i % 7 == 0 ? "{\"t\": " + std::string(buf, r.ptr) + "}" : std::string(buf, r.ptr);
    }
    text += "]";
    const Dynamic read = Json::parse(text);
    // Stops the test on a lost or extra element, since the loop below indexes written by the size
    // of read.
    ASSERT_EQ(read.size(), static_cast<int>(written.size()));
    for (int i = 0; i < read.size(); ++i) {
        const Dynamic v = i % 7 == 0 ? read.at(i).get("t") : read.at(i);
        // asFloat and not a check of the kind, because a whole value within 32 bits is written
        // without a fraction and comes back as an int.
        ASSERT_EQ(v.asFloat(), written[static_cast<std::size_t>(i)]) << "value " << i;
    }
}

TEST(Json, WritesNumbers) {
    struct Case {
        Dynamic v;
        const char* text;
    };
    // Plain digits are used up to 1e20 and an exponent from 1e21 on; small numbers get an exponent
    // of at least two digits, as in -1e-07. JSON has no notation for NaN or infinity, so both
    // become null. The sign of -0.0 is dropped.
    const Case cases[] = {
        {Dynamic(1), "1"},
        {Dynamic(-42), "-42"},
        {Dynamic(2.0), "2"},  // whole floats without ".0"
        {Dynamic(1.5), "1.5"},
        {Dynamic(0.1), "0.1"},
        {Dynamic(-0.0), "0"},
        {Dynamic(1e21), "1e+21"},
        {Dynamic(3000000000.0), "3000000000"},
        {Dynamic(1e20), "100000000000000000000"},
        {Dynamic(-1e-7), "-1e-07"},
        {Dynamic(1.0 / 3), "0.3333333333333333"},
        {Dynamic(std::numeric_limits<double>::quiet_NaN()), "null"},
        {Dynamic(std::numeric_limits<double>::infinity()), "null"},
        {Dynamic(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(Json::stringify(c.v), c.text) << c.v.asString();
}

TEST(Json, StringsEscapeAndKeepUtf8) {
    // The NUL is appended with an explicit length, because a literal would be cut at it when
    // turned into a std::string.
    std::string raw = std::string("q\"b\\s/n\nr\rt\tb\bf\f") + '\x01' + '\x1f' + std::string(1, '\0') + "é✓😀";
    std::string text = Json::stringify(Dynamic(raw));
    EXPECT_EQ(text, "\"q\\\"b\\\\s/n\\nr\\rt\\tb\\bf\\f\\u0001\\u001f\\u0000é✓😀\"");
    EXPECT_EQ(Json::parse(text).str(), raw);
    // Escapes written by other tools read back as UTF-8.
    EXPECT_EQ(Json::parse(R"("\u00e9\u2713\ud83d\ude00\/")").str(), "é✓😀/");
}

TEST(Json, RoundTripKeepsKeysOrderKindsAndValues) {
    // The floats here all have a fraction, such as 150.25 and 2.4. A whole float would come back
    // as an int, and sameValue would then report a different kind.
    const char* chart = R"({"song": {"song": "Test Song", "notes": [
        {"sectionNotes": [[0, 1, 0], [150.5, 4, 300, "Hurt Note"], [600, -1, "Change BPM", "120", ""]],
         "lengthInSteps": 16, "mustHitSection": true, "bpm": 150.25, "altAnim": null},
        {"sectionNotes": [], "typeOfSection": 0, "extra": {"nested": [[], [null, [true, false]]]}}],
        "bpm": 150, "speed": 2.4, "needsVoices": true, "player1": "bf", "stage": "", "weird key \"\t": -0.000125}})";
    Dynamic first = Json::parse(chart, "chart.json");
    // Both layouts must carry the same data, so each is read back and compared with the same first
    // tree.
    for (const std::string& text : {Json::stringify(first), Json::stringifyPretty(first)}) {
        Dynamic second = Json::parse(text);
        EXPECT_TRUE(sameValue(first, second));
        // And the text is stable from then on.
        EXPECT_EQ(Json::stringify(second), Json::stringify(first));
    }
}

TEST(Json, WholeFloatReadsBackAsTheSameNumber) {
    // Written without a fraction, a whole float comes back as an int of equal value.
    Dynamic back = Json::parse(Json::stringify(Dynamic::array({2.0, 2.5})));
    EXPECT_TRUE(back.at(0).isInt());
    // Equality between an int and a float goes by value; sameValue would tell this pair apart.
    EXPECT_EQ(back.at(0), Dynamic(2.0));
    EXPECT_TRUE(back.at(1).isFloat());
}

TEST(Json, PrettyLayoutMatchesTheEditorsFiles) {
    Dynamic week = Dynamic::record({
        {"songs", Dynamic::array({Dynamic::array({"Tutorial", "gf", Dynamic::array({165, 0, 77})})})},
        {"weekCharacters", Dynamic::array({"", "bf", "gf"})},
        {"weekBackground", "stage"},
        {"storyName", "Your New Friends"},
        {"startUnlocked", true},
        {"hideFreeplay", false},
        {"difficulties", Dynamic()},
        {"offsets", Dynamic::array()},
        {"extra", Dynamic::record()},
        {"scale", 1.0},
        {"zoom", 0.9},
    });
    // One tab per level and one element per line, even for short arrays of numbers. Empty arrays
    // and records stay on the line of their key, and no line break follows the last brace.
    const char* expected =
        "{\n"
        "\t\"songs\": [\n"
        "\t\t[\n"
        "\t\t\t\"Tutorial\",\n"
        "\t\t\t\"gf\",\n"
        "\t\t\t[\n"
        "\t\t\t\t165,\n"
        "\t\t\t\t0,\n"
        "\t\t\t\t77\n"
        "\t\t\t]\n"
        "\t\t]\n"
        "\t],\n"
        "\t\"weekCharacters\": [\n"
        "\t\t\"\",\n"
        "\t\t\"bf\",\n"
        "\t\t\"gf\"\n"
        "\t],\n"
        "\t\"weekBackground\": \"stage\",\n"
        "\t\"storyName\": \"Your New Friends\",\n"
        "\t\"startUnlocked\": true,\n"
        "\t\"hideFreeplay\": false,\n"
        "\t\"difficulties\": null,\n"
        "\t\"offsets\": [],\n"
        "\t\"extra\": {},\n"
        "\t\"scale\": 1,\n"
        "\t\"zoom\": 0.9\n"
        "}";
    EXPECT_EQ(Json::stringifyPretty(week), expected);
    EXPECT_EQ(
        Json::stringify(week),
        R"({"songs":[["Tutorial","gf",[165,0,77]]],"weekCharacters":["","bf","gf"],"weekBackground":"stage",)"
        R"("storyName":"Your New Friends","startUnlocked":true,"hideFreeplay":false,"difficulties":null,)"
        R"("offsets":[],"extra":{},"scale":1,"zoom":0.9})");
    EXPECT_EQ(Json::stringifyPretty(Dynamic::array()), "[]");
    EXPECT_EQ(Json::stringifyPretty(Dynamic("x")), "\"x\"");
}

TEST(Json, MalformedInputNamesFileLineAndColumn) {
    struct Case {
        const char* text;
        int line;
        int column;
        const char* reason;
    };
    // Lines and columns count from 1, and a tab is one column: in the third line of the second
    // text the tab is column 1, \"b\" takes 2 to 4, the blank 5, so the 2 is at column 6. A
    // misspelt literal is reported where it goes wrong, not where it starts: tru begins at column
    // 8 and fails at 11. A string left open is reported one past its last character.
    const Case cases[] = {
        {"", 1, 1, "The document is empty."},
        {"{\n\t\"a\": 1,\n\t\"b\" 2\n}", 3, 6, "Missing a colon after a name of object member."},
        {"{\"a\": 1\n\"b\": 2}", 2, 1, "Missing a comma or '}' after an object member."},
        {"[1, 2,\n 3,\n ]", 3, 2, "Invalid value."},
        {"[1, 2] 3", 1, 8, "The document root must not be followed by other values."},
        {"{\"é✓\": tru}", 1, 11, "Invalid value."},  // columns count characters, not bytes
        {"{\"a\": \"unterminated", 1, 20, "Missing a closing quotation mark in string."},
        {"[1,\n2", 2, 2, "Missing a comma or ']' after an array element."},
        {"{\"a\": 01}", 1, 8, "Missing a comma or '}' after an object member."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Json::parse(c.text, "data/test/test.json");
            ADD_FAILURE() << "no error";
        } catch (const JsonError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.column(), c.column);
            EXPECT_EQ(e.reason(), c.reason);
            EXPECT_EQ(e.source(), "data/test/test.json");
            // Spells out the whole message, so the order and punctuation of its parts are fixed as
            // well as the single fields.
            EXPECT_EQ(std::string(e.what()), "data/test/test.json: line " + std::to_string(c.line) +
                                                 ", column " + std::to_string(c.column) + ": " + c.reason);
        }
    }
}

// Bad UTF-8 and lone surrogates, raw or escaped, are refused alike, with the byte.
TEST(Json, EncodingIsCheckedOnceAndNamesTheByte) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Bytes count from 0: in the first text the bracket is 0, the quote 1 and the bad byte 2. A
    // cut-off sequence is named by its lead byte. A lone high surrogate is named at its backslash,
    // byte 2, but a lone low one only after the closing quote, byte 9. A byte order mark counts
    // too, so the last case gives 3 + 2 = 5.
    const Case cases[] = {
        {"[\"\xff\"]", "Invalid encoding in string. (byte 2)"},
        {"[\"a\xc3\"]", "Invalid encoding in string. (byte 3)"},
        {"[\"\xed\xa0\x80\"]", "Invalid encoding in string. (byte 2)"},  // a surrogate written raw
        {"[\"\\ud800\"]", "The surrogate pair in string is invalid. (byte 2)"},
        {"{\"a\": \"b\xf1", "Invalid encoding in string. (byte 8)"},  // a lead byte last: found by fuzzing
        {"[\"\\udc00\"]", "The surrogate pair in string is invalid. (byte 9)"},
        {"{\"\\udfff\": 1}", "The surrogate pair in string is invalid. (byte 9)"},
        {"\xef\xbb\xbf[\"\xff\"]", "Invalid encoding in string. (byte 5)"},  // counted in the file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Json::parse(c.text, "mods/weeks/w.json");
            ADD_FAILURE() << "no error";
        } catch (const JsonError& e) {
            EXPECT_EQ(e.reason(), c.reason);
        }
    }
    // The two halves join into one character: 0x10000 + 0x3d * 0x400 + 0x200 = 0x1F600, which
    // takes four bytes in UTF-8.
    EXPECT_EQ(Json::parse("[\"\\ud83d\\ude00\"]").at(0).str(), "\xf0\x9f\x98\x80");
    // The last code point before the surrogates shares its lead byte, 0xed, with the raw surrogate
    // refused above, so the second byte has to decide.
    EXPECT_EQ(Json::parse("[\"\xed\x9f\xbf\"]").at(0).str(), "\xed\x9f\xbf");  // U+D7FF
}

TEST(Json, EmbeddedNulIsAnErrorNotATruncation) {
    // Built as a std::string so that its length covers the bytes after the NUL. The value takes
    // columns 1 to 8, and the error points at the NUL in column 9.
    std::string text = std::string("{\"a\": 1}") + '\0' + "garbage";
    try {
        Json::parse(text, "x.json");
        ADD_FAILURE() << "no error";
    } catch (const JsonError& e) {
        EXPECT_EQ(e.line(), 1);
        EXPECT_EQ(e.column(), 9);
    }
}

TEST(Json, ByteOrderMarkIsSkipped) {
    EXPECT_EQ(Json::parse("\xEF\xBB\xBF{\"a\": 2}").get("a"), Dynamic(2));
}

TEST(Json, DeepNestingIsRefused) {
    // Such depth has to end in a JsonError that a caller can catch, not in an exhausted stack. The
    // 200 levels below must still be read, so a limit may not be set under that.
    std::string deep(100000, '[');
    EXPECT_THROW(Json::parse(deep, "deep.json"), JsonError);
    std::string ok = std::string(200, '[') + std::string(200, ']');
    Dynamic v = Json::parse(ok);
    EXPECT_EQ(Json::stringify(v), ok);
}

TEST(Json, NonJsonValuesWriteAsNull) {
    Dynamic f = Dynamic::function([](const std::vector<Dynamic>&) { return Dynamic(); });
    // The key stays with a null in place of the function, so a record keeps its members when
    // written.
    EXPECT_EQ(Json::stringify(Dynamic::record({{"f", f}})), R"({"f":null})");
}

// A text handed to parseLeading `piece` bytes at a time; a read at or past
// `failAt` fails.
std::optional<Dynamic> readLeading(std::string_view text, std::string& rest, std::size_t piece = 4096,
                                   std::size_t failAt = std::string_view::npos) {
    // Position in the text, kept across calls because the lambda captures it by reference.
    std::size_t at = 0;
    return Json::parseLeading(
        [&](char* to, std::size_t n) -> std::ptrdiff_t {
            // Tested against where a read starts, so a read that starts before failAt may run past
            // it and still succeed; the next one then returns -1.
            if (at >= failAt) return -1;
            // Limits a read to the room offered, the piece size and what is left. At the end of
            // the text this gives 0, which tells parseLeading that no more will come. As at never
            // passes text.size(), the subtraction cannot wrap.
            n = std::min({n, piece, text.size() - at});
            std::memcpy(to, text.data() + at, n);
            at += n;
            return static_cast<std::ptrdiff_t>(n);
        },
        rest);
}

// Text read in pieces of 64 KiB reads as the whole text does, wherever a
// piece's end cuts it: in a key, a string, a number, a literal, the blanks.
TEST(Json, ReadInPiecesReadsAsTheWholeText) {
    std::string body = "{\"notes\": [";
    // Goes on past 70 KiB so that the records alone cross the first 64 KiB boundary.
    for (int i = 0; body.size() < 70 * 1024; ++i)
        body += (i ? ", " : "") + std::string("{\"key") + std::to_string(i) + "\": [" + std::to_string(i) +
                ", -" + std::to_string(i) +
                ".25, 1.5e-3, 123456789012, -0.000000000000000000000000000000000000125, \"str" +
                std::to_string(i) + "\", \"\xC3\xA9t\xC3\xA9\", true, false, null, [], {}]}";
    // A single string of 200 KiB is longer than three pieces, so it has to be put together from
    // several of them.
    body += "], \"long\": \"" + std::string(200 * 1024, 'x') + "\"}";
    for (std::size_t shift = 0; shift < 80; ++shift) {
        SCOPED_TRACE(shift);
        // Each step moves the body one byte further against the piece ends, so that another
        // character is cut. The filler switches between blank and line break, which are both
        // skipped.
        const std::string text = std::string(shift, shift % 2 ? ' ' : '\n') + body;
        // Starts with old content to show that rest is replaced, not added to.
        std::string rest = "old";
        // One round hands out just 7 bytes per read: a short read must not be taken for the end of
        // the text.
        const std::optional<Dynamic> read = readLeading(text, rest, shift == 7 ? 7 : 4096);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(sameValue(*read, Json::parse(text)));
        EXPECT_EQ(rest, "");
    }
}

TEST(Json, ReadInPiecesLeavesWhatFollowsTheValue) {
    std::string rest;
    // With 3 bytes per read the first one brings the byte order mark and nothing else. What
    // follows the value is not JSON and must come back untouched, beginning with the line break
    // right after the closing brace.
    const std::optional<Dynamic> read = readLeading("\xEF\xBB\xBF {\"a\": [1, \"b\"]}\n tail } ", rest, 3);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(Json::stringify(*read), R"({"a":[1,"b"]})");
    EXPECT_EQ(rest, "\n tail } ");
}

// What only the whole text can name, or name exactly, is not read in pieces.
TEST(Json, ReadInPiecesLeavesAnythingOutOfTheOrdinaryToTheWholeText) {
    // The list mixes broken texts with a sound one: the string holding an escape is valid JSON,
    // yet it too is left to parse.
    const std::string cases[] = {
        "",
        " \n ",
        "{\"a\": \"line\\nbreak\"}",
        "{\"a\": 1e400}",
        "{\"a\": 1,}",
        "{\"a\": tru}",
        "{\"a\": \"\xFF\"}",
        std::string("{\"a\": \"x\0y\"}", 13),
        std::string(600, '[') + std::string(600, ']'),
        "{\"a\": \"" + std::string(100000, 'u') + "",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        std::string rest;
        // The answer is an empty optional and not a JsonError; an exception would end the test
        // here.
        EXPECT_FALSE(readLeading(text, rest).has_value());
    }
    std::string rest;
    // Longer than one piece but otherwise plain, so size alone is no ground for refusal.
    const std::string fine = "{\"a\": [" + std::string(100000, ' ') + "1]}";
    EXPECT_TRUE(readLeading(fine, rest).has_value());
    // The text is 100010 bytes long, so a failure from byte 70000 on strikes before the value is
    // complete. A failed read must not pass for the end of the text.
    EXPECT_FALSE(readLeading(fine, rest, 4096, 70000).has_value()) << "a read that fails";
}

}  // namespace
}  // namespace flx

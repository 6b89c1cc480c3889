/*
 * Pins down the behaviour of a value that can hold null, a bool, a number, text, an array, a
 * record, a function or a counted object. The first tests cover conversion, equality and editing;
 * the rule behind many of them is that copying a container shares it, while shallowCopy gives it a
 * separate list of elements. The later ones turn to lifetime: values built in a detail::NodeArena
 * or by Json::parse are held, changed and released after the arena or the tree is gone, partly on
 * other threads. Those threads are joined before the test goes on, so no two of them touch a value
 * at the same time.
 */
#include "core/Dynamic.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/Json.hpp"

namespace flx {
namespace {

// An int holds 32 bits: 2147483647 stays an int, while 2147483648 becomes a float instead of
// wrapping to a negative number. A double holds all 32-bit unsigned values exactly, so 0xFFFFFFFF
// comes back as 4294967295.
TEST(Dynamic, IntAndFloatStayApart) {
    EXPECT_TRUE(Dynamic(3).isInt());
    EXPECT_TRUE(Dynamic(3.0).isFloat());
    EXPECT_TRUE(Dynamic(std::int64_t{2147483647}).isInt());
    EXPECT_TRUE(Dynamic(std::int64_t{2147483648}).isFloat());
    EXPECT_TRUE(Dynamic(std::int64_t{-2147483648LL}).isInt());
    EXPECT_TRUE(Dynamic(std::uint32_t{0xFFFFFFFFu}).isFloat());
    EXPECT_EQ(Dynamic(std::uint32_t{0xFFFFFFFFu}).asFloat(), 4294967295.0);
    // Numbers compare by value across the two kinds.
    EXPECT_EQ(Dynamic(1), Dynamic(1.0));
    EXPECT_NE(Dynamic(1), Dynamic(1.5));
    // Equality does not convert between kinds other than numbers: text "1" is not 1, and null is
    // not 0, although asInt of either gives the matching number.
    EXPECT_NE(Dynamic(1), Dynamic("1"));
    EXPECT_NE(Dynamic(), Dynamic(0));
    EXPECT_EQ(Dynamic(), Dynamic());
}

TEST(Dynamic, Conversions) {
    struct Case {
        Dynamic v;
        bool b;
        int i;
        double f;
        const char* s;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Columns are the value, then asBool, asInt, asFloat and asString. Floats are cut towards
    // zero, and their truth follows the cut value: 0.5 gives 0 and so false. Text is read up to
    // its first character that is no part of a number, so "12px" gives 12, yet it still counts as
    // false. 4294901760 is beyond an int and wraps by 4294967296 to -65536.
    const Case cases[] = {
        {Dynamic(), false, 0, 0, "null"},
        {Dynamic(true), true, 1, 1, "true"},
        {Dynamic(false), false, 0, 0, "false"},
        {Dynamic(7), true, 7, 7, "7"},
        {Dynamic(-3), true, -3, -3, "-3"},
        {Dynamic(1.9), true, 1, 1.9, "1.9"},
        {Dynamic(-1.9), true, -1, -1.9, "-1.9"},
        {Dynamic(0.5), false, 0, 0.5, "0.5"},
        {Dynamic(2.0), true, 2, 2, "2"},
        {Dynamic(0.1), false, 0, 0.1, "0.1"},
        {Dynamic(4294901760.0), true, -65536, 4294901760.0, "4294901760"},  // 0xFFFF0000 keeps its bits
        {Dynamic(nan), false, 0, nan, "NaN"},
        {Dynamic("12px"), false, 12, 12, "12px"},
        {Dynamic("-2.5"), false, -2, -2.5, "-2.5"},
        {Dynamic("abc"), false, 0, 0, "abc"},
        {Dynamic("inf"), false, 0, 0, "inf"},
        {Dynamic(""), false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(c.v.asBool(), c.b);
        EXPECT_EQ(c.v.asInt(), c.i);
        // NaN is unequal to everything, itself included, so it needs a check of its own.
        if (std::isnan(c.f))
            EXPECT_TRUE(std::isnan(c.v.asFloat()));
        else
            EXPECT_DOUBLE_EQ(c.v.asFloat(), c.f);
        EXPECT_EQ(c.v.asString(), c.s);
    }
}

TEST(Dynamic, TextFormOfContainers) {
    // This form is for reading, not JSON: text stands without quotes, so the string "a" and a bare
    // word look alike. Use Json::stringify where the result has to be parsed again.
    Dynamic a = Dynamic::array({1, 1.5, "a", Dynamic(), true});
    EXPECT_EQ(a.asString(), "[1,1.5,a,null,true]");
    Dynamic r = Dynamic::record({{"x", 1}, {"name", "bf"}, {"list", Dynamic::array()}});
    EXPECT_EQ(r.asString(), "{ x : 1, name : bf, list : [] }");
    EXPECT_EQ(Dynamic::record().asString(), "{}");
    EXPECT_EQ(Dynamic::function([](const std::vector<Dynamic>&) { return Dynamic(); }).asString(),
              "<function>");
    EXPECT_EQ(a.typeName(), std::string("array"));
    EXPECT_EQ(r.typeName(), std::string("record"));
}

// A copy is a second handle on the same array, so what is pushed or set through b shows in a.
TEST(Dynamic, ArraysAreSharedByReference) {
    Dynamic a = Dynamic::array({1, 2});
    Dynamic b = a;
    b.push(3);
    b.setAt(0, "x");
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(a.at(0), Dynamic("x"));
    EXPECT_TRUE(a.sameRef(b));
    EXPECT_EQ(a, b);  // containers compare by identity
    // Equal elements are not enough: this is another array, and equality of containers does not
    // look inside them.
    EXPECT_NE(a, Dynamic::array({"x", 2, 3}));

    // The copy has its own list of elements, so the push takes c to 4 and leaves a at 3.
    Dynamic c = a.shallowCopy();
    c.push(4);
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(c.size(), 4);
}

TEST(Dynamic, ArrayGrowsWithNullsWhenWrittenPastItsEnd) {
    Dynamic a = Dynamic::array();
    // Writing index 3 of an empty array makes its size 4, with nulls at 0, 1 and 2.
    a.setAt(3, 9);
    ASSERT_EQ(a.size(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(a.at(i).isNull());
    EXPECT_EQ(a.at(3), Dynamic(9));
    // Reading outside the array gives null and does not grow it. Writing is stricter: a negative
    // index throws, and so does an array operation on a value of another kind.
    EXPECT_TRUE(a.at(4).isNull());
    EXPECT_TRUE(a.at(-1).isNull());
    EXPECT_THROW(a.setAt(-1, 1), std::out_of_range);
    EXPECT_THROW(Dynamic(5).setAt(0, 1), std::logic_error);
    EXPECT_THROW(Dynamic::record().push(1), std::logic_error);
}

TEST(Dynamic, ArrayEditing) {
    Dynamic a = Dynamic::array({"a", "b", "c", "b"});
    EXPECT_EQ(a.indexOf("b"), 1);
    // Only the first match goes: [a,b,c,b] becomes [a,c,b].
    EXPECT_TRUE(a.removeValue("b"));
    EXPECT_EQ(a.asString(), "[a,c,b]");
    a.insert(0, "z");
    // An index past the end is brought back to the end: the array has 4 elements here, so "end"
    // lands at index 4.
    a.insert(99, "end");
    EXPECT_EQ(a.asString(), "[z,a,c,b,end]");
    EXPECT_TRUE(a.removeAt(4));
    // The array is down to 4 elements, so index 4 is now one past the end and the call reports
    // that nothing was removed.
    EXPECT_FALSE(a.removeAt(4));
    EXPECT_FALSE(a.removeValue("nope"));
    EXPECT_EQ(a.asString(), "[z,a,c,b]");
}

TEST(Dynamic, RecordsKeepInsertionOrderAndShare) {
    Dynamic r = Dynamic::record();
    r.set("b", 1);
    r.set("a", 2);
    r.set("c", Dynamic());
    // Setting a key that exists keeps its place, so "b" stays first in the key order below.
    r.set("b", 3);  // replaced in place
    EXPECT_EQ(r.keys(), (std::vector<std::string>{"b", "a", "c"}));
    // get returns null both for a missing key and for a stored null; only has tells them apart.
    EXPECT_TRUE(r.has("c"));  // present with a null value
    EXPECT_FALSE(r.has("d"));
    EXPECT_TRUE(r.get("d").isNull());

    Dynamic alias = r;
    alias.set("d", 4);
    EXPECT_EQ(r.get("d"), Dynamic(4));
    EXPECT_TRUE(r.remove("a"));
    EXPECT_FALSE(r.remove("a"));
    EXPECT_EQ(alias.keys(), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_THROW(Dynamic::array().set("k", 1), std::logic_error);
}

TEST(Dynamic, LargeRecordLookupStaysCorrectThroughEdits) {
    // Big enough to use the hash index; edits must keep it in step.
    Dynamic r = Dynamic::record();
    for (int i = 0; i < 200; ++i) r.set("k" + std::to_string(i), i);
    EXPECT_EQ(r.get("k150"), Dynamic(150));
    EXPECT_TRUE(r.remove("k10"));
    EXPECT_TRUE(r.get("k10").isNull());
    EXPECT_EQ(r.get("k199"), Dynamic(199));
    // Removing k10 moves the entries after it one place forward. An index that kept the old
    // positions would find the wrong entry for k11 here.
    EXPECT_EQ(r.get("k11"), Dynamic(11));
    // A key that was removed and set again counts as new and goes to the end, unlike one replaced
    // in place.
    r.set("k10", "back");
    EXPECT_EQ(r.keys().back(), "k10");
    EXPECT_EQ(r.get("k10"), Dynamic("back"));
    // Removes the 100 even keys, among them the k10 put back above, out of 200 entries, which
    // leaves the 100 odd ones.
    for (int i = 0; i < 200; i += 2) r.remove("k" + std::to_string(i));
    EXPECT_EQ(r.size(), 100);
    EXPECT_EQ(r.get("k51"), Dynamic(51));
    EXPECT_TRUE(r.get("k50").isNull());
    Dynamic copy = r.shallowCopy();
    copy.set("k51", "changed");
    EXPECT_EQ(r.get("k51"), Dynamic(51));
    EXPECT_EQ(copy.get("k51"), Dynamic("changed"));
}

TEST(Dynamic, IterationVisitsInOrder) {
    Dynamic r = Dynamic::record({{"one", 1}, {"two", 2}});
    std::string seen;
    for (const auto& [k, v] : r.entries()) seen += k + "=" + v.asString() + ";";
    EXPECT_EQ(seen, "one=1;two=2;");
    int sum = 0;
    for (const Dynamic& v : Dynamic::array({1, 2, 3}).items()) sum += v.asInt();
    EXPECT_EQ(sum, 6);
    // Values that are no container give empty ranges, so loops over them need no check of the kind
    // first.
    EXPECT_TRUE(Dynamic(3).items().empty());
    EXPECT_TRUE(Dynamic(3).entries().empty());
}

// Counts its living instances, so a test can see whether an object was freed and not merely that
// its handle is gone.
struct Probe : Object {
    static int alive;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
};
int Probe::alive = 0;

TEST(Dynamic, HoldsObjectsByReference) {
    {
        Dynamic held;
        {
            Ref<Probe> p = make<Probe>();
            held = Dynamic(p);
            // One hold by p and one by the Dynamic. When p goes out of scope the object must stay,
            // which the count of living probes shows next.
            EXPECT_EQ(p->refCount(), 2);
        }
        EXPECT_EQ(Probe::alive, 1);
        EXPECT_TRUE(held.is<Probe>());
        EXPECT_TRUE(held.as<Probe>());
        // Made from the object and not from held, yet equal to it: objects compare by identity.
        // The count sits in the object itself, so a second Dynamic made this way joins in the same
        // ownership.
        Dynamic same(held.asObject());
        EXPECT_EQ(held, same);
        EXPECT_EQ(held.asString(), "[object]");  // unregistered class
    }
    EXPECT_EQ(Probe::alive, 0);
    // A null object pointer turns into the plain null value, so no Dynamic of the object kind
    // arises from it.
    EXPECT_TRUE(Dynamic(static_cast<Object*>(nullptr)).isNull());
}

TEST(Dynamic, FunctionsAreCalledWithArguments) {
    Dynamic f =
        Dynamic::function([](const std::vector<Dynamic>& a) { return Dynamic(a.at(0).asInt() + a.size()); });
    // The first argument, 10, plus the number of arguments, 3, makes 13; the trailing nulls are
    // passed on and counted. Calling a value that is no function gives null instead of throwing.
    EXPECT_EQ(f.call({Dynamic(10), Dynamic(), Dynamic()}), Dynamic(13));
    EXPECT_TRUE(Dynamic(3).call().isNull());
    Dynamic g = f;
    EXPECT_EQ(f, g);
}

TEST(Dynamic, AssigningAValueThatItselfOwnsIsSafe) {
    Dynamic outer = Dynamic::array({Dynamic::array({1, 2})});
    // Letting go of the old array also drops its hold on the element being assigned, so the
    // assignment needs its own hold on the new value before it releases the old one.
    outer = outer.at(0);  // the old array held the only other reference
    EXPECT_EQ(outer.asString(), "[1,2]");
    Dynamic r = Dynamic::record({{"child", Dynamic::record({{"v", 5}})}});
    r = r.get("child");
    EXPECT_EQ(r.get("v"), Dynamic(5));
}

TEST(Dynamic, VeryDeepNestingIsFreedWithoutRecursion) {
    Dynamic root = Dynamic::array();
    Dynamic cur = root;
    for (int i = 0; i < 200000; ++i) {
        // Arrays and records take turns down the chain, so the freeing has to pass from either
        // kind into the other.
        Dynamic next = i % 2 ? Dynamic::array() : Dynamic::record();
        if (cur.isArray())
            cur.push(next);
        else
            cur.set("n", next);
        cur = next;
    }
    // The innermost container is let go first, so root is the last outside hold and the next line
    // frees the whole chain of 200001 containers in one go.
    cur = Dynamic();
    root = Dynamic();  // would overflow the stack if freed level by level recursively
    SUCCEED();
}

// An array built whole inside a NodeArena (its node from the arena): every
// edit works on it as on an array built element by element, and copies go on
// sharing it.
TEST(Dynamic, ArraysBuiltWholeEditLikeAnyOther) {
    // The same change is applied to both arrays; its name labels a failure.
    struct Edit {
        const char* name;
        std::function<void(Dynamic&)> apply;
    };
    // Each edit runs on arrays of 1 and of 3 elements, which can take different paths. "setAt in
    // place" replaces the record when there are 3, but with 1 element index 1 is just past the
    // end, so it grows the array. "removeAt, then push" passes through an empty array when there
    // is 1.
    const Edit edits[] = {
        {"push past its size",
         [](Dynamic& a) {
             for (int i = 0; i < 20; ++i) a.push(i);
         }},
        {"setAt past its end", [](Dynamic& a) { a.setAt(9, "x"); }},
        {"setAt in place", [](Dynamic& a) { a.setAt(1, Dynamic::array({7})); }},
        {"insert at the front", [](Dynamic& a) { a.insert(0, "first"); }},
        {"removeAt, then push",
         [](Dynamic& a) {
             a.removeAt(0);
             a.push(5);
         }},
        {"clear, then push",
         [](Dynamic& a) {
             a.clear();
             a.push("only");
         }},
        {"reserve, then push",
         [](Dynamic& a) {
             a.reserve(100);
             a.push(1.5);
         }},
        {"through arrayData",
         [](Dynamic& a) {
             for (int i = 0; i < 9; ++i) a.arrayData()->push_back(i);
         }},
        {"arrayData, then push",
         [](Dynamic& a) {
             // Changes the vector directly and then goes through push, so both ways must work on
             // the same storage.
             a.arrayData()->insert(a.arrayData()->begin(), 0);
             a.push(1);
         }},
    };
    // One element: a slot too small to hold the array's vector when it changes.
    for (const std::size_t length : {std::size_t(1), std::size_t(3)})
        for (const auto& e : edits) {
            SCOPED_TRACE(std::string(e.name) + ", " + std::to_string(length) + " elements");
            // Builds fresh values on each call, so that the two arrays under comparison do not
            // share the record inside them.
            const auto elements = [length] {
                std::vector<Dynamic> v = {"a", Dynamic::record({{"k", 1}}), 2.5};
                v.resize(length);
                return v;
            };
            // The yardstick: built outside the arena, it shows what each edit should give.
            Dynamic plain(elements());
            Dynamic whole;
            {
                // Closed before any edit runs, so the edits work on a node that has outlived its
                // arena.
                detail::NodeArena arena;
                std::vector<Dynamic> values = elements();
                // The elements are moved and not copied: the source vector keeps its size but
                // holds nulls afterwards.
                whole = Dynamic::arrayOfMoved(values.data(), values.data() + values.size());
                EXPECT_TRUE(values[0].isNull()) << "moved out";
            }
            Dynamic copy = whole;  // shares the node, before and after it grows
            e.apply(plain);
            e.apply(whole);
            EXPECT_EQ(whole.asString(), plain.asString());
            // The edit may move the elements to other storage, but the node must stay the same, or
            // the copy would be left with the old content.
            EXPECT_TRUE(copy.sameRef(whole));
            EXPECT_EQ(copy.size(), plain.size());
            Dynamic alone = whole.shallowCopy();
            whole.push("more");
            EXPECT_EQ(alone.size(), plain.size());
        }
}

// Values made while an arena is open live as long as they are held, in any
// order, longer than the arena and than the rest of their tree.
TEST(Dynamic, ArenaValuesOutliveTheArenaAndTheirTree) {
    std::string text = "[";
    for (int i = 0; i < 30000; ++i)  // some megabytes: many arena blocks
        text += (i ? ",[" : "[") + std::to_string(i) + ",\"note " + std::to_string(i % 7) +
                "\",{\"k\":" + std::to_string(i) + "}]";
    text += "]";
    std::vector<Dynamic> kept;
    {
        const Dynamic root = Json::parse(text);
        // Indexes 0, 997 and so on up to 29910 make 31 elements; with the lone string below that
        // is 32.
        for (int i = 0; i < root.size(); i += 997) kept.push_back(root.at(i));
        // Element 12 carries "note 5", since 12 % 7 is 5. Its array goes with the tree and only
        // the string is held.
        kept.push_back(root.at(12).at(1));  // a string alone
    }
    ASSERT_EQ(kept.size(), 32u);
    // Stops before the last entry, which is the string and has no elements to look at.
    for (std::size_t j = 0; j + 1 < kept.size(); ++j) {
        const int i = static_cast<int>(j) * 997;
        EXPECT_EQ(kept[j].at(0), Dynamic(i));
        EXPECT_EQ(kept[j].at(1).str(), "note " + std::to_string(i % 7));
        EXPECT_EQ(kept[j].at(2).get("k"), Dynamic(i));
    }
    EXPECT_EQ(kept.back().str(), "note 5");
    for (std::size_t j = 0; j < kept.size(); j += 2) kept[j] = Dynamic();  // every other one first
    // The remaining arrays must still be able to grow after their tree and half of their former
    // neighbours are gone. The bound leaves out the string at index 31, since push throws on
    // anything but an array.
    for (std::size_t j = 1; j + 1 < kept.size(); j += 2) kept[j].push("grown");
    kept.clear();

    Dynamic early, late;
    {
        detail::NodeArena outer;
        early = Dynamic(std::string(40, 'e'));
        {
            detail::NodeArena inner;
            // Made in the inner arena, which closes while the outer one is still open. The array
            // built next therefore mixes values from both.
            late = Dynamic::record({{"a", "b"}});
        }
        // The old value of early becomes an element of its own replacement, so it must survive the
        // assignment.
        early = Dynamic::array({early, late});
    }
    EXPECT_EQ(early.at(0).str(), std::string(40, 'e'));
    EXPECT_EQ(early.at(1).get("a").str(), "b");
}

// A tree is built on one thread and let go on others, a part at a time: its
// arena blocks are given back by whichever thread frees their last node.
TEST(Dynamic, ParsedTreesMayBeLetGoOnAnotherThread) {
    std::string text = "[";
    for (int i = 0; i < 20000; ++i) text += (i ? ",[" : "[") + std::to_string(i) + ",\"Hey!\"]";
    text += "]";
    Dynamic root;
    // The join makes everything the parsing thread wrote visible here before root is read.
    std::thread([&] { root = Json::parse(text); }).join();
    ASSERT_EQ(root.size(), 20000);
    EXPECT_EQ(root.at(19999).at(1).str(), "Hey!");
    std::vector<Dynamic> firstHalf(root.items().begin(), root.items().begin() + 10000);
    // Takes the first 10000 elements out of root, so firstHalf is now their only owner and root
    // keeps the other 10000.
    root.arrayData()->erase(root.arrayData()->begin(), root.arrayData()->begin() + 10000);
    // Frees the second half on a thread that did not build it. The first half may lie in the same
    // blocks and has to stay readable, which the next line checks on its last element.
    std::thread([&] { root = Dynamic(); }).join();
    EXPECT_EQ(firstHalf[9999].at(0), Dynamic(9999));
    firstHalf.clear();
}

// A parsed array keeps its elements in its node's arena slot until it first
// changes size. Parts of a parse held past it, changed on another thread
// (most of the changes moving their elements out of the slot) and let go on
// a third keep every element to the last (the sanitizer build tells a slot
// read after it was given back).
TEST(Dynamic, ParsedArraysChangeAndGoOnAnyThread) {
    std::string text = "[";
    for (int i = 0; i < 4000; ++i)
        text += (i ? ",[" : "[") + std::to_string(i) + ",\"n" + std::to_string(i % 5) + "\",[" +
                std::to_string(i) + "]]";
    text += "]";
    std::vector<Dynamic> held;
    {
        const Dynamic root = Json::parse(text);
        // Every tenth of 4000 elements gives 400, and held[j] is element j * 10. Once root is gone
        // these are the only holds on the tree.
        for (int i = 0; i < root.size(); i += 10) held.push_back(root.at(i));
    }
    const Dynamic::Items before = held[1].items();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before.front(), Dynamic(10));
    EXPECT_EQ(before[1].str(), "n0");
    EXPECT_EQ(before.back().at(0), Dynamic(10));

    // Each change, and the array it leaves of [I,"n0",[I]] (every one held
    // is a tenth: its string is "n0").
    struct Change {
        std::function<void(Dynamic&)> make;
        const char* after;
    };
    const Change changes[] = {
        {[](Dynamic& e) { e.setAt(5, "past the end"); }, R"([I,"n0",[I],null,null,"past the end"])"},
        {[](Dynamic& e) { e.setAt(1, "x"); }, R"([I,"x",[I]])"},
        {[](Dynamic& e) {
             e.push(Dynamic::array({1, 2}));
         },
         R"([I,"n0",[I],[1,2]])"},
        {[](Dynamic& e) { e.insert(0, "front"); }, R"(["front",I,"n0",[I]])"},
        {[](Dynamic& e) { e.removeAt(1); }, R"([I,[I]])"},
        {[](Dynamic& e) { e.arrayData()->push_back(true); }, R"([I,"n0",[I],true])"},
        {[](Dynamic& e) {
             e.clear();
             e.push("alone");
         },
         R"(["alone"])"},
    };
    const std::size_t kinds = std::size(changes);
    // Second handles on the same arrays, to show later that a change made on another thread
    // reaches every holder.
    std::vector<Dynamic> copies(held.begin(), held.end());
    std::thread([&] {
        // The changes are dealt out in turn: with 7 of them and 400 arrays, each one runs at least
        // 57 times.
        for (std::size_t j = 0; j < held.size(); ++j) changes[j % kinds].make(held[j]);
    }).join();
    for (std::size_t j = 0; j < held.size(); ++j) {
        SCOPED_TRACE(j);
        const std::string i = std::to_string(j * 10);
        std::string want = changes[j % kinds].after;
        // Puts the element's number in place of each I: for j = 3 the result is
        // ["front",30,"n0",[30]]. The other text in the expected strings must not contain a
        // capital I, or it would be replaced as well.
        for (std::size_t at; (at = want.find('I')) != std::string::npos;) want.replace(at, 1, i);
        EXPECT_EQ(Json::stringify(held[j]), want);
        EXPECT_TRUE(copies[j].sameRef(held[j]));
    }
    // Must come before the last thread starts; otherwise the copies would keep the arrays alive
    // and that thread would free nothing.
    copies.clear();
    std::thread([&] { held.clear(); }).join();
    EXPECT_TRUE(Dynamic(3).items().empty());
}

}  // namespace
}  // namespace flx

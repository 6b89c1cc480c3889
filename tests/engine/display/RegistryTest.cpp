/*
 * Exercises reading, writing, calling and creating objects by name at run time. A small class
 * hierarchy is registered with field, method, static and constructor tables, and the tests then go
 * through dotted paths that start at a Dynamic holding one of its objects. A path is walked one
 * name at a time through objects, nested values, records, arrays and indexable containers, and the
 * last name is read or written with conversion to the field's kind. The fixture links a hero, a
 * second actor and a party, so one root reaches most of the cases.
 */
#include "core/Registry.hpp"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <map>

#include "core/FlxG.hpp"
#include "core/Json.hpp"
#include "display/FlxObject.hpp"

// A small hierarchy registered the way game classes are.
namespace regtest {

using namespace flx;

// Holds one field of each kind the conversion tests need: plain numbers and text, optional text,
// an object reference, a free Dynamic, nested values, containers and a callback. The defaults
// matter, since tests read several of them without setting them first.
class Actor : public FlxObject {
public:
    FLX_REFLECT()

    std::string name = "actor";
    int hp = 10;
    double speed = 1.5;
    bool ready = false;
    std::optional<std::string> note;
    Ref<Actor> target;
    Dynamic data;
    FlxColor tint = 0xFFFFFFFF;
    FlxPoint offset;
    FlxRect frame;
    std::vector<std::string> tags;
    std::map<std::string, int> scores;
    std::function<void()> onDone;

    double getAlpha() const { return alpha_; }
    // Returns the stored value rather than the given one, so 3 gives 1. The counter lets a test
    // prove that a write by name went through here instead of straight into alpha_.
    double setAlpha(double v) {  // clamps, as a real setter would
        ++alphaWrites;
        alpha_ = std::clamp(v, 0.0, 1.0);
        return alpha_;
    }
    int alphaWrites = 0;

    // Changes hp and returns what is left, so results of successive calls depend on one another:
    // from 10, hurt(3, false) gives 7 and hurt(2, true) then gives 3.
    int hurt(int amount, bool crit) {
        hp -= crit ? amount * 2 : amount;
        return hp;
    }
    std::string describe() const { return name + ":" + std::to_string(hp); }

    static int count;
    static Dynamic SONG;
    static FlxPoint origin;
    // Reached by name as "rate" through a getter and setter pair, not as a direct field.
    static double rate_;

private:
    double alpha_ = 1;
};
int Actor::count = 0;
Dynamic Actor::SONG;
FlxPoint Actor::origin;
double Actor::rate_ = 1;

class Hero : public Actor {
public:
    int level = 1;
};

class Sidekick : public Hero {};  // not registered: answered as a Hero

// A container that exposes its members by position through Indexable. Its class table is left
// empty, so whatever it answers by name comes from that interface or from FlxBasic.
class Party : public FlxBasic, public Indexable {
public:
    std::vector<Ref<Actor>> members;
    int indexableLength() const override { return static_cast<int>(members.size()); }
    Ref<Object> indexableAt(int i) const override {
        // The range check comes before the cast, because a negative index turned into size_t would
        // become a huge one. Outside the range the answer is a null reference.
        return i >= 0 && i < indexableLength() ? Ref<Object>(members[static_cast<std::size_t>(i)].get())
                                               : nullptr;
    }
};

// The order of entries is part of what is tested: fieldNames and memberNames list them as declared
// here, so moving "name", "hp", "hurt" or "describe" can break the lookup test.
FLX_CLASS(Actor, FlxObject) {
    field("name", &Actor::name);
    field("hp", &Actor::hp);
    field("speed", &Actor::speed);
    field("ready", &Actor::ready);
    field("note", &Actor::note);
    field("target", &Actor::target);
    field("data", &Actor::data);
    field("tint", &Actor::tint);
    field("offset", &Actor::offset);
    field("frame", &Actor::frame);
    field("tags", &Actor::tags);
    field("scores", &Actor::scores);
    field("onDone", &Actor::onDone);
    // Registered as a getter and setter pair, so writes by name are clamped and counted.
    field("alpha", &Actor::getAlpha, &Actor::setAlpha);
    // A getter with no setter makes the name read-only; writing it raises FieldError.
    field("alphaWrites", [](const Actor& a) { return a.alphaWrites; });
    // The list gives defaults for trailing parameters. Here crit is false when the caller leaves
    // it out or passes null.
    method("hurt", &Actor::hurt, {Dynamic(false)});
    method("describe", &Actor::describe);
    // Takes the argument list as it comes, so it accepts any number of arguments and reports how
    // many arrived.
    method("argCount",
           [](Actor&, const std::vector<Dynamic>& args) { return Dynamic(static_cast<int>(args.size())); });
    staticField("count", &Actor::count);
    staticField("SONG", &Actor::SONG);
    staticField("origin", &Actor::origin);
    // The setter doubles the value, which makes it visible that a write ran the setter: writing 4
    // reads back as 8.
    staticField(
        "rate", [] { return Actor::rate_; }, [](double v) { Actor::rate_ = v * 2; });
    staticField("version", [] { return std::string("1.0"); });
    staticMethod("twice", [](int v) { return v * 2; });
    // Creation by class name depends on this entry; a class registered without one yields null
    // from create.
    constructor<>();
}

// The alias is a second name for the same ClassInfo, so both names find the same pointer.
FLX_CLASS(Hero, Actor) {
    alias("game.Hero");
    field("level", &Hero::level);
    constructor<>();
}

// Registered with its base but with no constructor and no fields of its own.
FLX_CLASS(Party, FlxBasic) {}

// Each instantiation is a separate class, so it needs its own registration.
template <class T>
class Holder : public FlxBasic {
public:
    T value{};
};
// The first argument has to be an identifier, which "Holder<int>" is not; the string is the name
// used for lookup.
FLX_CLASS_AS(HolderOfInt, "Holder<int>", Holder<int>, FlxBasic) {
    field("value", &Holder<int>::value);
}

}  // namespace regtest

namespace flx {
namespace {

using regtest::Actor;
using regtest::Hero;
using regtest::Party;

// Links the objects so that paths have something to cross: root is the hero "bf", its target is
// the actor "dad", and the party holds dad at index 0 and bf at index 1. dad has no target, which
// gives the tests an absent object in the middle of a path.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Statics outlive a test, so values written by one would otherwise leak into the next.
        Actor::count = 0;
        Actor::SONG = Dynamic();
        Actor::origin = {};
        hero = make<Hero>();
        hero->name = "bf";
        other = make<Actor>();
        other->name = "dad";
        hero->target = other;
        // A list of three entries, the last one null, beside an empty record that path writes can
        // fill.
        hero->data =
            Dynamic::record({{"list", Dynamic::array({1, "two", Dynamic()})}, {"deep", Dynamic::record()}});
        party = make<Party>();
        party->members = {other, hero};
        root = Dynamic(hero);
    }
    Ref<Hero> hero;
    Ref<Actor> other;
    Ref<Party> party;
    Dynamic root;
};

// Reads that find nothing give null instead of an error, wherever on the path the name is missing.
TEST_F(RegistryTest, DottedReads) {
    struct Case {
        const char* path;
        Dynamic expected;
    };
    hero->x = 12;
    other->velocity.y = -3;
    const Case cases[] = {
        {"name", "bf"},
        {"hp", 10},
        {"level", 1},       // own field of the derived class
        {"x", 12},          // FlxObject's
        {"visible", true},  // FlxBasic's
        {"ID", -1},
        {"target.name", "dad"},
        {"target.velocity.y", -3},  // nested value through an object
        {"offset.x", 0},
        {"frame.width", 0},
        {"data.list.1", "two"},
        {"data.list.2", Dynamic()},
        {"data.list.9", Dynamic()},
        {"data.missing.more", Dynamic()},
        {"target.target.name", Dynamic()},  // absent object in the middle
        {"nope", Dynamic()},
        {"nope.deeper", Dynamic()},
        {"alpha", 1},
        {"tint", -1},  // 0xFFFFFFFF read as a 32-bit int
        {"note", Dynamic()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Dynamic v = Registry::getProperty(root, c.path);
        // Nullness is compared on its own, so a null cannot pass through whatever equality makes
        // of it.
        EXPECT_EQ(v.type() == Dynamic::Type::Null, c.expected.isNull());
        EXPECT_EQ(v, c.expected);
    }
    // Equality treats 1 and 1.0 as the same, as the alpha case shows, so the number kinds are
    // checked separately.
    EXPECT_TRUE(Registry::getProperty(root, "hp").isInt());
    EXPECT_TRUE(Registry::getProperty(root, "speed").isFloat());
    // The array comes back as the same shared object, not a copy, so changes made through either
    // are seen by both.
    EXPECT_TRUE(Registry::getProperty(root, "data.list").sameRef(hero->data.get("list")));
}

TEST_F(RegistryTest, ThreePartPathEqualsThreeSteps) {
    other->velocity.x = 4.25;
    Dynamic stepwise =
        Registry::getField(Registry::getField(Registry::getField(root, "target"), "velocity"), "x");
    EXPECT_EQ(Registry::getProperty(root, "target.velocity.x"), stepwise);
    EXPECT_EQ(stepwise, Dynamic(4.25));
}

// A write takes the kind of the field, not of the value given. Numbers going into an int lose
// their fraction towards zero, so 1.9 gives 1 and -1.9 gives -1; a bool behaves as if the fraction
// were dropped first, so 0.5 is false and 2.5 is true. Null becomes the kind's empty value, except
// where the field itself can be absent. The tint case wraps to a signed int: 4294901760 -
// 4294967296 = -65536.
TEST_F(RegistryTest, WritesConvertToTheFieldsKind) {
    struct Case {
        const char* path;
        Dynamic written;
        Dynamic expected;
        Dynamic::Type type;
    };
    const Case cases[] = {
        {"hp", 1.9, 1, Dynamic::Type::Int},
        {"hp", -1.9, -1, Dynamic::Type::Int},
        {"hp", Dynamic(), 0, Dynamic::Type::Int},
        {"hp", "42", 42, Dynamic::Type::Int},
        {"speed", 3, 3.0, Dynamic::Type::Float},
        {"speed", Dynamic(), 0.0, Dynamic::Type::Float},
        {"ready", 0.5, false, Dynamic::Type::Bool},
        {"ready", 2.5, true, Dynamic::Type::Bool},
        {"ready", -1, true, Dynamic::Type::Bool},
        {"ready", Dynamic(), false, Dynamic::Type::Bool},
        {"name", 1.5, "1.5", Dynamic::Type::String},
        {"name", 7, "7", Dynamic::Type::String},
        {"name", true, "true", Dynamic::Type::String},
        {"name", Dynamic(), "", Dynamic::Type::String},
        {"note", "hi", "hi", Dynamic::Type::String},
        {"note", Dynamic(), Dynamic(), Dynamic::Type::Null},  // text that may be absent stays absent
        {"target", 5, Dynamic(), Dynamic::Type::Null},        // wrong kind for an object field
        {"tint", 4294901760.0, -65536, Dynamic::Type::Int},   // 0xFFFF0000 keeps its bits
        {"x", 7, 7.0, Dynamic::Type::Float},
        {"offset.y", "2.5", 2.5, Dynamic::Type::Float},
        {"alpha", 3, 1.0, Dynamic::Type::Float},  // through the setter, which clamps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " <- " + c.written.asString());
        Registry::setProperty(root, c.path, c.written);
        Dynamic v = Registry::getProperty(root, c.path);
        // The type is checked beside the value because an int 3 and a float 3.0 compare equal.
        EXPECT_EQ(v.type(), c.type);
        EXPECT_EQ(v, c.expected);
    }
}

// An object field accepts its own class and subclasses, and any other object clears it. Containers
// are converted entry by entry with the same rules as single fields, so 2 becomes "2" in a list of
// strings and "30" becomes 30 in a map of ints.
TEST_F(RegistryTest, ObjectAndContainerFields) {
    Ref<Hero> h2 = make<Hero>();
    Registry::setProperty(root, "target", Dynamic(h2));  // a Hero is an Actor
    EXPECT_EQ(hero->target.get(), h2.get());
    Registry::setProperty(root, "target", Dynamic(party));  // not an Actor
    EXPECT_FALSE(hero->target);
    Registry::setProperty(root, "tags", Dynamic::array({"a", 2}));
    EXPECT_EQ(hero->tags, (std::vector<std::string>{"a", "2"}));
    Registry::setProperty(root, "scores", Dynamic::record({{"week1", 1.9}, {"week2", "30"}}));
    EXPECT_EQ(hero->scores, (std::map<std::string, int>{{"week1", 1}, {"week2", 30}}));
    EXPECT_EQ(Registry::getProperty(root, "scores.week2"), Dynamic(30));
}

// The count of 1 shows that each write ran the setter exactly once, also when the object was
// reached through a path. The value -2 is clamped to 0.
TEST_F(RegistryTest, SettersRunByName) {
    Registry::setProperty(root, "alpha", 0.25);
    Registry::setProperty(root, "target.alpha", -2);
    EXPECT_EQ(hero->alphaWrites, 1);
    EXPECT_EQ(hero->getAlpha(), 0.25);
    EXPECT_EQ(other->alphaWrites, 1);
    EXPECT_EQ(other->getAlpha(), 0.0);
}

// Point and rectangle fields are stored inside their owner, so a write to "offset.x" has to land
// in the owner and not in a temporary copy.
TEST_F(RegistryTest, NestedValueWritesReachTheOwner) {
    Registry::setProperty(root, "offset.x", 5);
    Registry::setProperty(root, "target.scrollFactor.y", 0.5);
    Registry::setProperty(root, "frame.height", 9);
    EXPECT_EQ(hero->offset.x, 5);
    EXPECT_EQ(other->scrollFactor.y, 0.5);
    EXPECT_EQ(hero->frame.height, 9);
    // A whole value reads as a record copy and writes field by field.
    Dynamic whole = Registry::getProperty(root, "offset");
    EXPECT_EQ(Json::stringify(whole), R"({"x":5,"y":0})");
    // Changing the copy must leave the hero's own offset at 5.
    whole.set("x", 100);
    EXPECT_EQ(hero->offset.x, 5);
    // The record names y alone, and x stays at 0.
    Registry::setProperty(root, "velocity", Dynamic::record({{"y", 8}}));
    EXPECT_EQ(hero->velocity, FlxPoint(0, 8));
}

// A write whose last name cannot be set raises FieldError, while a read of an unknown name gives
// null. The error carries the failing name and not the path, so "target.nope" reports "nope".
TEST_F(RegistryTest, UnknownNamesReadNullAndFailToWrite) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"nope", "nope"},
        {"target.nope", "nope"},
        {"offset.z", "z"},
        {"hurt", "hurt"},                // a method
        {"update", "update"},            // a base-class method
        {"alphaWrites", "alphaWrites"},  // read-only
        {"data.list.key", "key"},        // not an index of an array
        {"hp.bits", "bits"},             // a number has no fields
        {"name.length", "length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            Registry::setProperty(root, c.path, 1);
            // Reached when the write above did not throw.
            ADD_FAILURE() << "no error";
        } catch (const FieldError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Invalid field:") + c.name);
            EXPECT_EQ(e.name(), c.name);
        }
    }
    // Neither "hp.bits" nor the other failed writes may have changed the number on the way.
    EXPECT_EQ(hero->hp, 10);
    EXPECT_TRUE(Registry::getProperty(root, "nope").isNull());
}

// When the object before the last name is null there is nothing to write to, and the write is
// dropped without an error. This covers an absent target, an unknown name in the middle and a null
// root.
TEST_F(RegistryTest, WritesThroughAbsentObjectsDoNothing) {
    EXPECT_NO_THROW(Registry::setProperty(root, "target.target.name", "x"));
    EXPECT_NO_THROW(Registry::setProperty(root, "nope.name", "x"));
    EXPECT_NO_THROW(Registry::setProperty(Dynamic(), "name", "x"));
    EXPECT_EQ(other->name, "dad");
}

TEST_F(RegistryTest, RecordsAndArraysAlongPaths) {
    Registry::setProperty(root, "data.deep.k", "v");
    // The list has three entries, so writing index 5 makes it six long, with nulls at 3 and 4.
    Registry::setProperty(root, "data.list.5", 9);  // grows with nulls
    EXPECT_EQ(hero->data.get("deep").get("k"), Dynamic("v"));
    EXPECT_EQ(hero->data.get("list").size(), 6);
    EXPECT_TRUE(hero->data.get("list").at(4).isNull());
    EXPECT_EQ(hero->data.get("list").at(5), Dynamic(9));
}

// The conversion works both ways: a Dynamic function becomes a std::function that C++ can call,
// and the field reads back as a callable Dynamic. One call by each route makes two.
TEST_F(RegistryTest, CallbackFieldsTakeAndGiveFunctionValues) {
    auto a = make<Actor>();
    const Dynamic actor(a);
    EXPECT_TRUE(Registry::getProperty(actor, "onDone").isNull());
    int calls = 0;
    Registry::setProperty(actor, "onDone", Dynamic::function([&calls](const std::vector<Dynamic>&) {
                              ++calls;
                              return Dynamic();
                          }));
    ASSERT_TRUE(a->onDone);
    a->onDone();
    Registry::getProperty(actor, "onDone").call();
    EXPECT_EQ(calls, 2);
    Registry::setProperty(actor, "onDone", Dynamic(3));  // not a function: cleared
    EXPECT_FALSE(a->onDone);
}

// A method read by name is bound to the object it was read from. The three calls to hurt act on
// dad in turn, taking hp from 10 to 7, 3 and 2, while bf still describes himself with 10.
TEST_F(RegistryTest, MethodsReadAsBoundCallables) {
    Dynamic hurt = Registry::getProperty(root, "target.hurt");
    ASSERT_TRUE(hurt.isFunction());
    EXPECT_EQ(hurt.call({Dynamic(3.9)}), Dynamic(7));                 // 3.9 -> 3, crit defaults to false
    EXPECT_EQ(hurt.call({Dynamic("2"), Dynamic(true)}), Dynamic(3));  // 7 - 2 * 2
    EXPECT_EQ(hurt.call({Dynamic(1), Dynamic()}), Dynamic(2));        // null takes the default
    EXPECT_EQ(Registry::getProperty(root, "describe").call(), Dynamic("bf:10"));
    EXPECT_EQ(Registry::getProperty(root, "argCount").call({1, 2, 3}), Dynamic(3));
    // The callable keeps its object alive.
    Dynamic kill = Registry::getProperty(root, "target.kill");
    // The counted references are dropped below, and the raw pointer stays readable just because
    // the callable still holds the actor. It must not be used after kill goes out of scope.
    Actor* raw = other.get();
    hero->target.reset();
    other.reset();
    party->members.clear();
    kill.call();
    EXPECT_FALSE(raw->alive);
}

TEST_F(RegistryTest, BaseClassLookupAndUnregisteredSubclasses) {
    const ClassInfo* heroInfo = Registry::find("Hero");
    ASSERT_NE(heroInfo, nullptr);
    EXPECT_EQ(Registry::find("game.Hero"), heroInfo);
    EXPECT_EQ(Registry::classOf(hero.get()), heroInfo);
    EXPECT_EQ(hero->classInfo(), heroInfo);
    EXPECT_EQ(other->classInfo(), Registry::find("Actor"));
    ASSERT_NE(heroInfo->base(), nullptr);
    EXPECT_EQ(heroInfo->base()->name, "Actor");
    EXPECT_TRUE(heroInfo->isA(Registry::find("FlxBasic")));
    EXPECT_FALSE(Registry::find("Actor")->isA(heroInfo));

    Ref<regtest::Sidekick> side = make<regtest::Sidekick>();
    // With no table of its own, the object answers with its nearest registered base, so Hero's
    // fields work on it too.
    EXPECT_EQ(Registry::classOf(side.get()), heroInfo);
    Registry::setProperty(Dynamic(side), "level", 4);
    EXPECT_EQ(side->level, 4);

    // Own names in declaration order, then the bases'.
    auto names = heroInfo->fieldNames();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "level");
    // Hero declares one field, so Actor's begin at index 1.
    EXPECT_EQ(names[1], "name");
    EXPECT_EQ(names[2], "hp");
    EXPECT_NE(std::find(names.begin(), names.end(), "exists"), names.end());
    const auto& members = Registry::find("Actor")->memberNames;
    // Gives the position of a name, or the size of the list when it is missing, so a missing
    // earlier name fails the comparison.
    auto at = [&](const char* n) { return std::find(members.begin(), members.end(), n) - members.begin(); };
    EXPECT_LT(at("alphaWrites"), at("hurt"));
    EXPECT_LT(at("hurt"), at("describe"));
}

// A number in a path picks a member of an indexable object. An index outside the range reads as
// null, and a path that goes on after it stays null.
TEST_F(RegistryTest, GroupMembersByIndex) {
    Dynamic g(party);
    EXPECT_TRUE(Registry::isIndexable(g));
    EXPECT_EQ(Registry::indexLength(g), 2);
    EXPECT_EQ(Registry::getProperty(g, "1.name"), Dynamic("bf"));
    EXPECT_EQ(Registry::getIndex(g, 0), Dynamic(other));
    EXPECT_TRUE(Registry::getIndex(g, 2).isNull());
    EXPECT_TRUE(Registry::getIndex(g, -1).isNull());
    EXPECT_TRUE(Registry::getProperty(g, "7.name").isNull());
    Registry::setProperty(g, "0.hp", 3);
    EXPECT_EQ(other->hp, 3);
    // Being indexable does not hide named fields, so names and numbers can be mixed on one object.
    EXPECT_TRUE(Registry::getProperty(g, "visible").asBool());  // the group's own fields still answer
    EXPECT_EQ(Registry::getIndex(Dynamic::array({5, 6}), 1), Dynamic(6));
    EXPECT_FALSE(Registry::isIndexable(root));
    EXPECT_TRUE(Registry::getIndex(root, 0).isNull());
}

// Length and members are computed from the Indexable interface. Length follows the container as it
// changes and cannot be written, neither here nor on arrays.
TEST_F(RegistryTest, ContainersAnswerTheirLengthAndMembersWithoutATableOfTheirOwn) {
    // Party's table names neither: every container answers them.
    Dynamic g(party);
    EXPECT_EQ(Registry::getField(g, "length"), Dynamic(2));
    const Dynamic members = Registry::getField(g, "members");
    ASSERT_TRUE(members.isArray());
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members.at(1), Dynamic(hero));
    EXPECT_EQ(Registry::getProperty(g, "members.1.name"), Dynamic("bf"));
    EXPECT_EQ(Registry::getProperty(g, "members.length"), Dynamic(2));
    EXPECT_THROW(Registry::setField(g, "length", 5), FieldError);
    party->members.clear();
    EXPECT_EQ(Registry::getField(g, "length"), Dynamic(0));
    // Arrays too, at any depth of a path.
    const Dynamic nested = Dynamic::record({{"list", Dynamic::array({1, Dynamic::array({2, 3, 4})})}});
    EXPECT_EQ(Registry::getProperty(nested, "list.length"), Dynamic(2));
    EXPECT_EQ(Registry::getProperty(nested, "list.1.length"), Dynamic(3));
    EXPECT_THROW(Registry::setProperty(nested, "list.length", 0), FieldError);
    // An object that is no container has no length.
    EXPECT_TRUE(Registry::getField(root, "length").isNull());
}

// Statics are looked up by class name and then by path, with the same conversion as instance
// fields: 2.7 written to an int gives 2.
TEST_F(RegistryTest, StaticsByClassName) {
    Registry::setStatic("Actor", "count", 2.7);
    EXPECT_EQ(Actor::count, 2);
    EXPECT_EQ(Registry::getStatic("Actor", "count"), Dynamic(2));

    Registry::setStatic("Actor", "SONG", Dynamic::record({{"song", "Test"}}));
    // The path goes on inside the static's value, so a record held by a static can be read and
    // changed in place.
    EXPECT_EQ(Registry::getStatic("Actor", "SONG.song"), Dynamic("Test"));
    Registry::setStatic("Actor", "SONG.speed", 2.5);
    EXPECT_EQ(Actor::SONG.get("speed"), Dynamic(2.5));

    Registry::setStatic("Actor", "origin.y", 3);
    EXPECT_EQ(Actor::origin.y, 3);
    Registry::setStatic("Actor", "rate", 4);  // through the static setter
    EXPECT_EQ(Registry::getStatic("Actor", "rate"), Dynamic(8.0));
    EXPECT_EQ(Registry::getStatic("Actor", "version"), Dynamic("1.0"));
    EXPECT_EQ(Registry::getStatic("Actor", "twice").call({Dynamic(21)}), Dynamic(42));

    // Unknown class: nothing, silently. Unknown static of a known class: read null, write fails.
    EXPECT_TRUE(Registry::getStatic("NoSuchClass", "count").isNull());
    EXPECT_NO_THROW(Registry::setStatic("NoSuchClass", "count", 1));
    EXPECT_TRUE(Registry::getStatic("Actor", "nope").isNull());
    EXPECT_TRUE(Registry::getStatic("Hero", "count").isNull());  // statics belong to their own class
    // Writing fails alike for an unknown name, a static that has just a getter, and a static
    // method.
    EXPECT_THROW(Registry::setStatic("Actor", "nope", 1), FieldError);
    EXPECT_THROW(Registry::setStatic("Actor", "version", "2"), FieldError);
    EXPECT_THROW(Registry::setStatic("Actor", "twice", 1), FieldError);
    EXPECT_TRUE(Registry::getStatic("Actor", "hp").isNull());  // instance fields are not statics
}

// A null result covers both an unknown class and a known one without a constructor entry, so
// callers must test what they get.
TEST_F(RegistryTest, CreateByClassName) {
    Ref<Object> made = Registry::create("Hero");
    ASSERT_TRUE(made);
    EXPECT_TRUE(refCast<Hero>(made));
    EXPECT_FALSE(Registry::create("Party"));  // no constructor registered
    EXPECT_FALSE(Registry::create("NoSuchClass"));
    // The arguments fill x, y and width; the height left out takes its default of 0.
    Ref<Object> obj = Registry::create("FlxObject", {Dynamic(1), Dynamic(2), Dynamic(30)});
    ASSERT_TRUE(obj);
    EXPECT_EQ(Registry::getProperty(Dynamic(obj), "width"), Dynamic(30));
    EXPECT_EQ(Registry::getProperty(Dynamic(obj), "height"), Dynamic(0));
}

TEST(Registry, TemplateInstantiationsRegisterUnderTheirOwnName) {
    // The value is converted to the field's int, so 2.9 is stored as 2.
    auto h = make<regtest::Holder<int>>();
    Registry::setProperty(Dynamic(h), "value", 2.9);
    EXPECT_EQ(h->value, 2);
    EXPECT_EQ(Registry::classOf(h.get()), Registry::find("Holder<int>"));
    EXPECT_TRUE(Registry::getProperty(Dynamic(h), "active").asBool());  // FlxBasic's, through the base
}

// The framework's own classes are reached by the same calls as the game classes above, including
// methods that return values and objects.
TEST(CoreRegistry, FrameworkBasesAnswerByName) {
    Ref<FlxObject> o = make<FlxObject>(1, 2, 3, 4);
    Dynamic d(o);
    EXPECT_EQ(Registry::classOf(o.get())->name, "FlxObject");
    Registry::setProperty(d, "scrollFactor.x", 0);
    Registry::setProperty(d, "maxVelocity.y", 50.5);
    Registry::setProperty(d, "active", 0);
    // x was written and y keeps its default of 1.
    EXPECT_EQ(o->scrollFactor, FlxPoint(0, 1));
    EXPECT_EQ(o->maxVelocity.y, 50.5);
    EXPECT_FALSE(o->active);
    Registry::getProperty(d, "setPosition").call({Dynamic(7), Dynamic(8.5)});
    EXPECT_EQ(o->x, 7);
    EXPECT_EQ(o->y, 8.5);
    // Half the 3 x 4 size is added to the position: 7 + 1.5 and 8.5 + 2.
    EXPECT_EQ(Json::stringify(Registry::getProperty(d, "getMidpoint").call()), R"({"x":8.5,"y":10.5})");
    // The game width is global state, so it is put back once the centring is done.
    const int savedWidth = FlxG::width;
    FlxG::width = 100;
    EXPECT_EQ(Registry::getProperty(d, "screenCenter").call({Dynamic(1)}), d);  // returns the object itself
    FlxG::width = savedWidth;
    // (100 - 3) / 2 = 48.5. The argument 1 selected the horizontal axis, so y does not move.
    EXPECT_EQ(o->x, 50 - 1.5);
    EXPECT_EQ(o->y, 8.5);
    Registry::getProperty(d, "kill").call();
    EXPECT_FALSE(Registry::getProperty(d, "alive").asBool());
    EXPECT_TRUE(Registry::getProperty(d, "cameras").isArray());
    EXPECT_TRUE(Registry::getProperty(d, "camera").isNull());
    EXPECT_EQ(Registry::find("FlxPoint")->kind, ClassInfo::Kind::Value);
}

}  // namespace
}  // namespace flx

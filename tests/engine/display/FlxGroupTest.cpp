/*
 * Checks the container that holds, updates and draws game objects: its slots and holes, lookups,
 * recycling, sorting and nesting. Probe members count their calls and write them to a shared log,
 * so a test can compare the exact order of a pass with a list of strings. Their onUpdate hook
 * changes the group in the middle of a pass, which is where slot bookkeeping and member lifetime
 * matter most. Removing a member leaves an empty slot unless the splice argument is true, and many
 * of the expectations turn on that difference.
 */
#include "display/FlxGroup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/FlxCamera.hpp"
#include "display/FlxObject.hpp"

using namespace flx;

namespace {

// Records every update and draw into a shared log.
struct Probe : FlxObject {
    // Both arguments have defaults so that recycle() can build a Probe without a factory. The log
    // is borrowed and must outlive the probe.
    explicit Probe(std::string n = "", std::vector<std::string>* log = nullptr)
        : name(std::move(n)), log(log) {}
    std::string name;
    std::vector<std::string>* log;
    // Runs after the update has been logged and before the base update, so a hook may already have
    // taken this probe out of its group when FlxObject::update is called.
    std::function<void()> onUpdate;
    int updates = 0, draws = 0, destroys = 0;
    void update(double e) override {
        ++updates;
        if (log) log->push_back("u:" + name);
        if (onUpdate) onUpdate();
        FlxObject::update(e);
    }
    void draw() override {
        ++draws;
        if (log) log->push_back("d:" + name);
    }
    void destroy() override {
        ++destroys;
        FlxObject::destroy();
    }
};

// Adds nothing but a distinct type, which is what recycling by class has to tell apart.
struct Other : Probe {
    using Probe::Probe;
};

// Shows the slots in order, with "_" for an empty one, so that holes are compared as well.
std::vector<std::string> names(const FlxTypedGroup<Probe>& g) {
    std::vector<std::string> out;
    for (auto& m : g.members) out.push_back(m ? m->name : "_");
    return out;
}

}  // namespace

TEST(FlxGroup, AddRefusesDuplicatesAndFillsTheFirstHole) {
    FlxTypedGroup<Probe> g;
    auto a = make<Probe>("a"), b = make<Probe>("b"), c = make<Probe>("c"), d = make<Probe>("d");
    g.add(a);
    g.add(b);
    g.add(c);
    g.add(a);
    EXPECT_EQ(names(g), (std::vector<std::string>{"a", "b", "c"}));

    EXPECT_EQ(g.remove(b), b);
    EXPECT_EQ(names(g), (std::vector<std::string>{"a", "_", "c"}));
    EXPECT_EQ(g.length(), 3);  // holes count as slots

    // Slot 1 is the first hole, so d goes there and not to the end.
    g.add(d);
    EXPECT_EQ(names(g), (std::vector<std::string>{"a", "d", "c"}));

    // With splice the slot itself goes, and d and c each move down by one.
    EXPECT_EQ(g.remove(a, true), a);
    EXPECT_EQ(names(g), (std::vector<std::string>{"d", "c"}));
    EXPECT_EQ(g.remove(a), nullptr);  // no longer a member
}

// The group remembers each member's slot; reordering, shifting and direct
// edits of `members` that change its length must not leave it wrong.
TEST(FlxGroup, LookupsStayRightThroughShiftsSortsAndDirectEdits) {
    FlxTypedGroup<Probe> g;
    std::vector<Ref<Probe>> p;
    for (int i = 0; i < 6; ++i) p.push_back(make<Probe>(std::string(1, char('a' + i))));
    for (auto& m : p) g.add(m);
    // Gives the slot of each original probe in the order a to f, or -1 for one that is not in the
    // group.
    auto slots = [&] {
        std::vector<int> out;
        for (auto& m : p) out.push_back(g.indexOf(m));
        return out;
    };
    EXPECT_EQ(slots(), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    g.members.erase(g.members.begin());  // as a state clears its oldest line
    EXPECT_EQ(slots(), (std::vector<int>{-1, 0, 1, 2, 3, 4}));
    g.add(p[0]);  // no longer a member: joins again at the end
    EXPECT_EQ(names(g), (std::vector<std::string>{"b", "c", "d", "e", "f", "a"}));

    // Taking c out leaves b d e f a; putting it in at 0 gives c b d e f a, so a is at 5, b at 1
    // and c at 0.
    g.remove(p[2], true);
    g.insert(0, p[2]);
    EXPECT_EQ(slots(), (std::vector<int>{5, 1, 0, 2, 3, 4}));

    // The y values fall from 10 for a to 5 for f, so an ascending sort reverses the probes to f e
    // d c b a.
    for (int i = 0; i < 6; ++i) p[std::size_t(i)]->y = 10 - i;
    g.sortByY();
    EXPECT_EQ(slots(), (std::vector<int>{5, 4, 3, 2, 1, 0}));

    // The length gives no hint of this change, so a remembered slot has to be checked against what
    // the slot holds now.
    std::swap(g.members[0], g.members[5]);  // a direct edit of the same length
    EXPECT_EQ(g.indexOf(p[0]), 0);
    EXPECT_EQ(g.indexOf(p[5]), 5);

    // The slots are a e d c b f here. Removing d and b leaves holes at 2 and 4, and b then takes
    // slot 2 although it came from slot 4.
    g.remove(p[3]);
    g.remove(p[1]);
    g.add(p[1]);  // the first hole first
    g.add(p[1]);
    EXPECT_EQ(names(g), (std::vector<std::string>{"a", "e", "b", "c", "_", "f"}));
    g.add(p[3]);
    EXPECT_EQ(names(g), (std::vector<std::string>{"a", "e", "b", "c", "d", "f"}));

    g.clear();
    EXPECT_EQ(slots(), (std::vector<int>{-1, -1, -1, -1, -1, -1}));
    // A slot remembered from before the clear (1 for e) must not be used: the group is empty, so e
    // starts at 0.
    g.add(p[4]);
    EXPECT_EQ(g.indexOf(p[4]), 0);
}

// The limit counts slots, not live members: c is refused while both slots are taken, and gets in
// once removing a leaves a hole, with the length still 2.
TEST(FlxGroup, MaxSizeRefusesNewMembersButHolesStillFill) {
    FlxTypedGroup<Probe> g(2);
    auto a = make<Probe>("a"), b = make<Probe>("b"), c = make<Probe>("c");
    g.add(a);
    g.add(b);
    g.add(c);
    EXPECT_EQ(names(g), (std::vector<std::string>{"a", "b"}));
    g.remove(a);
    g.add(c);
    EXPECT_EQ(names(g), (std::vector<std::string>{"c", "b"}));
}

TEST(FlxGroup, InsertUsesAHoleAtThePositionOrShifts) {
    FlxTypedGroup<Probe> g;
    auto a = make<Probe>("a"), b = make<Probe>("b"), c = make<Probe>("c"), d = make<Probe>("d");
    g.add(a);
    g.add(b);
    // Slot 0 is occupied, so a and b shift up by one.
    g.insert(0, c);
    EXPECT_EQ(names(g), (std::vector<std::string>{"c", "a", "b"}));
    g.remove(a);
    // Slot 1 is a hole, so d takes it and b stays at 2.
    g.insert(1, d);
    EXPECT_EQ(names(g), (std::vector<std::string>{"c", "d", "b"}));
    g.insert(99, a);  // past the end appends
    EXPECT_EQ(names(g), (std::vector<std::string>{"c", "d", "b", "a"}));
    g.insert(0, a);  // already a member
    EXPECT_EQ(g.length(), 4);
}

// Each row gives the three flags and then whether an update and a draw are expected. The fourth
// row shows that exists = false stops both, whatever the other two flags say.
TEST(FlxGroup, UpdateVisitsExistingActiveAndDrawVisitsExistingVisible) {
    struct Case {
        bool exists, active, visible;
        bool updated, drawn;
    };
    const Case cases[] = {
        {true, true, true, true, true},     {true, false, true, false, true},
        {true, true, false, true, false},   {false, true, true, false, false},
        {true, false, false, false, false},
    };
    for (const auto& c : cases) {
        FlxTypedGroup<Probe> g;
        auto p = g.add(make<Probe>("p"));
        p->exists = c.exists;
        p->active = c.active;
        p->visible = c.visible;
        g.update(0.1);
        g.draw();
        EXPECT_EQ(p->updates, c.updated ? 1 : 0) << c.exists << c.active << c.visible;
        EXPECT_EQ(p->draws, c.drawn ? 1 : 0) << c.exists << c.active << c.visible;
    }
}

TEST(FlxGroup, ForEachAliveSkipsDeadAndHoles) {
    FlxTypedGroup<Probe> g;
    auto a = g.add(make<Probe>("a"));
    auto b = g.add(make<Probe>("b"));
    auto c = g.add(make<Probe>("c"));
    auto d = g.add(make<Probe>("d"));
    // kill() clears exists as well as alive, so b is missing from both the alive and the exists
    // pass, while the plain forEach still reaches it.
    b->kill();
    g.remove(c);
    d->alive = false;  // exists but dead: not alive for forEachAlive
    std::vector<std::string> seen;
    g.forEachAlive([&](const Ref<Probe>& p) { seen.push_back(p->name); });
    EXPECT_EQ(seen, (std::vector<std::string>{"a"}));
    seen.clear();
    g.forEachExists([&](const Ref<Probe>& p) { seen.push_back(p->name); });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "d"}));
    seen.clear();
    g.forEach([&](const Ref<Probe>& p) { seen.push_back(p->name); });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_EQ(g.countLiving(), 1);
    // The dead are b and d; the hole that c left is not counted.
    EXPECT_EQ(g.countDead(), 2);
    // An empty group answers -1 rather than 0, so that "nothing here" differs from "nobody alive".
    EXPECT_EQ(FlxTypedGroup<Probe>().countLiving(), -1);
}

TEST(FlxGroup, RemovalDuringUpdateNeitherSkipsNorRevisits) {
    // Each member that updates removes itself with splice: every one is still
    // visited once (no neighbour is skipped because the slots shifted).
    std::vector<std::string> log;
    FlxTypedGroup<Probe> g;
    std::vector<Ref<Probe>> ps;
    for (const char* n : {"a", "b", "c", "d"}) {
        auto p = g.add(make<Probe>(n, &log));
        // The hook belongs to the probe, so capturing a Ref here would make the probe keep itself
        // alive. A raw pointer avoids that cycle.
        Probe* raw = p.get();
        p->onUpdate = [&g, raw] { g.remove(Ref<Probe>(raw), true); };
    }
    // After a is spliced out, b slides into slot 0; a plain index loop would move on to slot 1 and
    // miss it.
    g.update(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"u:a", "u:b", "u:c", "u:d"}));
    EXPECT_EQ(g.length(), 0);
}

TEST(FlxGroup, AMemberRemovedByAnEarlierOneIsNotUpdatedAndStaysAlive) {
    std::vector<std::string> log;
    auto g = make<FlxTypedGroup<Probe>>();
    auto a = g->add(make<Probe>("a", &log));
    // Kept as a raw pointer, which does not count as a reference, so that the group remains b's
    // only owner.
    Probe* b = g->add(make<Probe>("b", &log)).get();
    g->add(make<Probe>("c", &log));
    // a removes b and drops the group's only reference to it.
    a->onUpdate = [&] { g->remove(Ref<Probe>(b), true); };
    // c adds a newcomer during the pass: it waits for the next pass.
    g->members[2]->onUpdate = [&] { g->add(make<Probe>("new", &log)); };
    g->update(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"u:a", "u:c"}));
    log.clear();
    // The hook must not run again: it would build a Ref from b's raw pointer, and nothing in this
    // test keeps b alive any longer.
    a->onUpdate = nullptr;
    // With b spliced out, c now sits in slot 1. Its hook is cleared so that the second pass adds
    // no further newcomer.
    g->members[1]->onUpdate = nullptr;
    g->update(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"u:a", "u:c", "u:new"}));
}

TEST(FlxGroup, MemberThatDestroysItsGroupDuringUpdateIsSafe) {
    std::vector<std::string> log;
    auto g = make<FlxTypedGroup<Probe>>();
    auto a = g->add(make<Probe>("a", &log));
    g->add(make<Probe>("b", &log));
    // The pass has to notice that its group was emptied under it: a has already been updated, b
    // must not be.
    a->onUpdate = [&] { g->destroy(); };
    g->update(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"u:a"}));
    EXPECT_EQ(g->length(), 0);
}

TEST(FlxGroup, RecycleRevivesTheFirstAvailableOrMakesOne) {
    FlxTypedGroup<Probe> g;
    int made = 0;
    auto factory = [&] {
        ++made;
        return make<Probe>("made" + std::to_string(made));
    };
    auto a = g.recycle<Probe>(factory);
    // The first probe still exists and is therefore not available, so a second one is made.
    auto b = g.recycle<Probe>(factory);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(g.length(), 2);
    b->kill();
    // b is back in use without a call to the factory, which is why made stays at 2.
    auto c = g.recycle<Probe>(factory);
    EXPECT_EQ(c, b);
    EXPECT_TRUE(c->exists);
    EXPECT_TRUE(c->alive);
    EXPECT_EQ(made, 2);

    // Without a factory the default constructor is used.
    auto d = g.recycle();
    ASSERT_TRUE(d);
    EXPECT_EQ(g.length(), 3);
}

TEST(FlxGroup, RecycleOfASubclassSkipsMembersOfOtherClasses) {
    FlxTypedGroup<Probe> g;
    auto plain = g.add(make<Probe>("plain"));
    plain->kill();
    // The killed probe is available but is not an Other, so a new member is made; once that one is
    // killed, it is the one handed out.
    auto o = g.recycle<Other>();
    EXPECT_NE(o.get(), plain.get());
    EXPECT_EQ(g.length(), 2);
    o->kill();
    EXPECT_EQ(g.recycle<Other>(), o);
}

TEST(FlxGroup, RecycleInAFullGroupReusesMembersInTurn) {
    FlxTypedGroup<Probe> g(2);
    auto a = g.recycle();
    auto b = g.recycle();
    EXPECT_NE(a, b);
    // Full: the live members are handed out again, oldest first.
    EXPECT_EQ(g.recycle(), a);
    EXPECT_EQ(g.recycle(), b);
    EXPECT_EQ(g.recycle(), a);
    EXPECT_EQ(g.length(), 2);
}

TEST(FlxGroup, SortByYAndByACustomComparator) {
    FlxTypedGroup<Probe> g;
    for (auto [n, y] :
         std::vector<std::pair<std::string, double>>{{"a", 30}, {"b", 10}, {"c", 20}, {"d", 10}}) {
        auto p = g.add(make<Probe>(n));
        p->y = y;
    }
    // This drops c and leaves y values of 30 for a and 10 for both b and d.
    g.remove(g.members[2]);  // a hole goes last
    g.sortByY(FlxSort::ASCENDING);
    EXPECT_EQ(names(g), (std::vector<std::string>{"b", "d", "a", "_"}));
    g.sortByY(FlxSort::DESCENDING);
    EXPECT_EQ(names(g), (std::vector<std::string>{"a", "b", "d", "_"}));  // stable among equals
    // The comparator reads name without a null check, so the sort must keep the hole away from it.
    g.sort([](int order, const Ref<Probe>& x,
              const Ref<Probe>& y) { return FlxSort::byValues(order, x->name[0], y->name[0]); },
           FlxSort::DESCENDING);
    EXPECT_EQ(names(g), (std::vector<std::string>{"d", "b", "a", "_"}));
}

TEST(FlxGroup, ClearKeepsMembersDestroyDestroysThem) {
    FlxTypedGroup<Probe> g;
    auto a = g.add(make<Probe>("a"));
    // Clearing only lets go of the members: a can be added again afterwards, with no destroy
    // counted.
    g.clear();
    EXPECT_EQ(g.length(), 0);
    EXPECT_EQ(a->destroys, 0);
    g.add(a);
    g.destroy();
    EXPECT_EQ(a->destroys, 1);
    EXPECT_EQ(g.length(), 0);
    // Only the local a is left holding it.
    EXPECT_EQ(a->refCount(), 1);  // the group let go
}

// Both calls pass through the group: its own flags change and so do those of its members.
TEST(FlxGroup, KillAndReviveReachTheMembers) {
    FlxTypedGroup<Probe> g;
    auto a = g.add(make<Probe>("a"));
    g.kill();
    EXPECT_FALSE(a->exists);
    EXPECT_FALSE(g.exists);
    g.revive();
    EXPECT_TRUE(a->exists);
    EXPECT_TRUE(g.alive);
}

// The outer group takes a group and a plain probe side by side. It goes depth first, so x in the
// inner group comes before y, and updating finishes before drawing starts.
TEST(FlxGroup, NestedGroupsAndTheBaseGroupType) {
    std::vector<std::string> log;
    FlxGroup outer;
    auto inner = outer.add(make<FlxTypedGroup<Probe>>());
    inner->add(make<Probe>("x", &log));
    outer.add(make<Probe>("y", &log));
    outer.update(0.1);
    outer.draw();
    EXPECT_EQ(log, (std::vector<std::string>{"u:x", "u:y", "d:x", "d:y"}));
}

// The cameras of the outer group reach plain through an inner group that has none of its own,
// while a member with its own list uses that instead.
TEST(FlxGroup, MembersWithoutCamerasDrawToTheGroupsCameras) {
    struct CamProbe : FlxBasic {
        std::vector<FlxCamera*> seen;
        void draw() override {
            const auto& cams = drawCameras();
            // A null entry stands for an empty camera list, so that case can be compared too.
            seen.push_back(cams.empty() ? nullptr : cams.front().get());
        }
    };
    auto camA = make<FlxCamera>(), camB = make<FlxCamera>();
    FlxGroup outer;
    outer.cameras = {camA};
    auto inner = outer.add(make<FlxGroup>());
    auto plain = inner->add(make<CamProbe>());
    auto own = inner->add(make<CamProbe>());
    own->cameras = {camB};
    outer.draw();
    EXPECT_EQ(plain->seen, (std::vector<FlxCamera*>{camA.get()}));
    EXPECT_EQ(own->seen, (std::vector<FlxCamera*>{camB.get()}));
    // Outside any group draw nothing is inherited.
    plain->draw();
    EXPECT_EQ(plain->seen.back(), nullptr);
}

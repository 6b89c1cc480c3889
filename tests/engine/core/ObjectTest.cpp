#include "core/Object.hpp"

#include <gtest/gtest.h>

#include "core/Dynamic.hpp"
#include "core/Registry.hpp"

namespace {

struct Probe : flx::Object {
    static inline int alive = 0;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    // The way tweens, timers and states keep themselves alive for a while.
    flx::Ref<Probe> self() { return flx::Ref<Probe>(this); }
};

struct Whole : flx::Object {
    struct Part : flx::Object {
        explicit Part(Whole* owner) : Object(owner) {}
    };
    static inline int alive = 0;
    Part part{this};
    Whole() { ++alive; }
    ~Whole() override { --alive; }
};

}  // namespace

TEST(Object, MakeHandsOutTheOnlyReference) {
    Probe::alive = 0;
    {
        flx::Ref<Probe> p = flx::make<Probe>();
        EXPECT_EQ(p->refCount(), 1);
        flx::Ref<Probe> q = p->self();
        EXPECT_EQ(p->refCount(), 2);
    }
    EXPECT_EQ(Probe::alive, 0);
}

TEST(Object, AnObjectOffTheHeapOutlivesTheReferencesItHandsOut) {
    Probe::alive = 0;
    {
        Probe local;
        { flx::Ref<Probe> r = local.self(); }
        { flx::Dynamic d(static_cast<flx::Object*>(&local)); }
        EXPECT_EQ(local.refCount(), 1);
        EXPECT_EQ(Probe::alive, 1);  // not deleted: it was never the heap's
    }
    EXPECT_EQ(Probe::alive, 0);
}

TEST(Object, AReferenceToAPartKeepsTheWholeAlive) {
    Whole::alive = 0;
    flx::Dynamic part;
    {
        flx::Ref<Whole> whole = flx::make<Whole>();
        part = flx::Dynamic(static_cast<flx::Object*>(&whole->part));
        EXPECT_EQ(whole->refCount(), 2);
    }
    EXPECT_EQ(Whole::alive, 1);
    part = flx::Dynamic();
    EXPECT_EQ(Whole::alive, 0);
}

#ifndef NDEBUG
namespace {
// Lives in a buffer that delete leaves alone, so a release after the last one
// reads a count of zero rather than freed memory.
struct Kept : flx::Object {
    static void* operator new(std::size_t) { return buffer; }
    static void operator delete(void*) {}
    alignas(std::max_align_t) static inline unsigned char buffer[256];
};
}  // namespace

TEST(ObjectDeathTest, AReleaseBelowZeroIsTrapped) {
    EXPECT_DEATH(
        {
            flx::Object* kept = flx::make<Kept>().detach();
            kept->release();  // the last reference: deleted
            kept->release();  // one too many
        },
        // A sanitizer build may see the use of the deleted object first.
        "reference count went below zero|does not point to an object");
}
#endif

#ifndef NDEBUG
TEST(RegistryDeathTest, AClassRegisteredTwiceIsTrapped) {
    EXPECT_DEATH(
        {
            for (int i = 0; i < 2; ++i) {
                auto info = std::make_unique<flx::ClassInfo>();
                info->name = "ObjectTestTwice";
                flx::Registry::add(std::move(info));
            }
        },
        "ObjectTestTwice is registered twice");
}
#endif

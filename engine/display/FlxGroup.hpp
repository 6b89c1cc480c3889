#pragma once
// A list of FlxBasic members, updated and drawn in slot order.
//
// Slots can be empty (a null Ref) after remove() without splice; add() and
// recycling fill the first empty slot before growing. `length` counts slots,
// empty ones included.
//
// Passes (update, draw, forEach...) are safe against changes made by the
// members they visit: a pass visits the members that were in the group when it
// began, in slot order, skips any that has been removed before its turn, and
// leaves members added during the pass for the next one. A member removed
// during a pass stays alive until the pass has finished with it.
//
// Finding a member and the first empty slot take constant time, so adding n
// members costs O(n): the group keeps each member's slot. Change `members`
// through the group's functions; an edit made directly to the vector that
// changes its length (such as erasing its front) is noticed and the slots are
// found again.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/Registry.hpp"
#include "display/FlxBasic.hpp"
#include "display/FlxObject.hpp"

namespace flx {

// Sort orders and comparators for FlxTypedGroup::sort. A comparator returns a
// negative number when a goes before b, positive when after, 0 when equal.
struct FlxSort {
    static constexpr int ASCENDING = -1;
    static constexpr int DESCENDING = 1;

    static int byValues(int order, double a, double b) {
        if (a < b) return order;
        if (a > b) return -order;
        return 0;
    }
    template <class A, class B>
    static int byY(int order, const A& a, const B& b) {
        return byValues(order, a->y, b->y);
    }
};

template <class T>
class FlxTypedGroup : public FlxBasic, public Indexable {
public:
    using Member = Ref<T>;
    using Comparator = std::function<int(int order, const Ref<T>& a, const Ref<T>& b)>;

    explicit FlxTypedGroup(int maxSize = 0) : maxSize(std::max(0, maxSize)) {}

    std::vector<Member> members;
    // Slots in use, holes included (members.size()).
    int length() const { return static_cast<int>(members.size()); }
    // 0 = no limit; when full, add() and insert() refuse new members.
    int maxSize = 0;

    // Adds a member to the first free slot (or the end). A member already in
    // the group is not added again; a full group refuses. Returns the member.
    template <class U = T, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Ref<U> add(const Ref<U>& m) {
        addMember(m.get());
        return m;
    }

    // Puts a member at `position` (into an empty slot there, else shifting the
    // rest up). Refuses duplicates and, when it would grow, a full group.
    template <class U = T, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Ref<U> insert(int position, const Ref<U>& m) {
        insertMember(position, m.get());
        return m;
    }

    // Takes a member out: leaves an empty slot, or closes the gap with splice.
    // Returns the member, or null when it was not in the group.
    template <class U = T, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Ref<U> remove(const Ref<U>& m, bool splice = false) {
        int i = indexOf(m.get());
        if (i < 0) return nullptr;
        Ref<U> out = m;
        slots_.erase(out.get());
        const auto at = static_cast<std::size_t>(i);
        if (splice) {
            members.erase(members.begin() + i);
            movedSlots();
        } else {
            members[at] = nullptr;
        }
        noNullBelow_ = std::min(noNullBelow_, at);
        noteRemoved(out.get());
        return out;
    }

    int indexOf(const T* m) const {
        if (!m) return -1;
        checkSlots();
        const auto it = slots_.find(m);
        if (it == slots_.end()) return -1;
        if (it->second < members.size() && members[it->second].get() == m) return static_cast<int>(it->second);
        // Moved by a direct edit of the same length: look it up the slow way.
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i].get() == m) return static_cast<int>(it->second = i);
        slots_.erase(it);
        return -1;
    }
    template <class U>
    int indexOf(const Ref<U>& m) const {
        return indexOf(static_cast<const T*>(m.get()));
    }
    template <class U>
    bool contains(const Ref<U>& m) const {
        return indexOf(m) >= 0;
    }

    // Index of the first empty slot, or -1.
    int getFirstNull() const {
        checkSlots();
        for (std::size_t i = std::min(noNullBelow_, members.size()); i < members.size(); ++i) {
            noNullBelow_ = i;
            if (!members[i]) return static_cast<int>(i);
        }
        noNullBelow_ = members.size();
        return -1;
    }
    // First member that does not exist (free for reuse), of class U when given.
    template <class U = T>
    Ref<U> getFirstAvailable() const {
        return findFirst<U>([](const T& b) { return !b.exists; });
    }
    template <class U = T>
    Ref<U> getFirstDead() const {
        return findFirst<U>([](const T& b) { return !b.alive; });
    }
    template <class U = T>
    Ref<U> getFirstAlive() const {
        return findFirst<U>([](const T& b) { return b.exists && b.alive; });
    }
    template <class U = T>
    Ref<U> getFirstExisting() const {
        return findFirst<U>([](const T& b) { return b.exists; });
    }
    // Members that exist and are alive; -1 when the group has no members at all.
    int countLiving() const {
        return count([](const T& b) { return b.exists && b.alive; });
    }
    // Members that are not alive; -1 when the group has no members at all.
    int countDead() const {
        return count([](const T& b) { return !b.alive; });
    }

    // Reuses a member that does not exist (reviving it), else makes one with
    // `factory` (or U's default constructor) and adds it. With maxSize set and
    // the group full, the members are reused in turn instead.
    template <class U = T>
    Ref<U> recycle(const std::function<Ref<U>()>& factory = nullptr, bool revive = true) {
        if (maxSize > 0 && length() >= maxSize) {
            // Full: hand out the slots in rotation, oldest use first.
            for (int tries = 0; tries < length(); ++tries) {
                if (marker_ >= length()) marker_ = 0;
                Ref<U> m = refCast<U>(members[marker_++]);
                if (!m) continue;
                if (revive) m->revive();
                return m;
            }
        } else if (maxSize == 0) {
            if (Ref<U> m = getFirstAvailable<U>()) {
                if (revive) m->revive();
                return m;
            }
        }
        Ref<U> made = factory ? factory() : makeDefault<U>();
        if (made) add(made);
        return made;
    }

    // Orders the members with a comparator such as FlxSort::byY. The order is
    // stable; empty slots go to the end.
    void sort(const Comparator& cmp, int order = FlxSort::ASCENDING) {
        std::stable_sort(members.begin(), members.end(), [&](const Member& a, const Member& b) {
            if (!a || !b) return a && !b;
            return cmp(order, a, b) < 0;
        });
        movedSlots();
    }
    // Sorts by y (members must have one: FlxObject and below).
    void sortByY(int order = FlxSort::ASCENDING) {
        sort([](int o, const Member& a, const Member& b) { return FlxSort::byY(o, a, b); }, order);
    }

    // Visits every member (non-null), those that exist, or those alive and existing.
    void forEach(const std::function<void(const Member&)>& fn) const {
        pass([](const T&) { return true; }, fn);
    }
    void forEachExists(const std::function<void(const Member&)>& fn) const {
        pass([](const T& b) { return b.exists; }, fn);
    }
    void forEachAlive(const std::function<void(const Member&)>& fn) const {
        pass([](const T& b) { return b.exists && b.alive; }, fn);
    }
    void forEachDead(const std::function<void(const Member&)>& fn) const {
        pass([](const T& b) { return !b.alive; }, fn);
    }

    void update(double elapsed) override {
        pass([](const T& b) { return b.exists && b.active; }, [&](const Member& m) { m->update(elapsed); });
    }

    // Members without cameras of their own draw to this group's cameras.
    void draw() override {
        CameraScope scope(drawCameras());
        pass([](const T& b) { return b.exists && b.visible; }, [](const Member& m) { m->draw(); });
    }

    void kill() override {
        forEachExists([](const Member& m) { m->kill(); });
        FlxBasic::kill();
    }
    void revive() override {
        forEach([](const Member& m) {
            if (!m->exists) m->revive();
        });
        FlxBasic::revive();
    }

    // Empties the group without destroying the members.
    void clear() {
        for (auto& m : members) noteRemoved(m.get());
        members.clear();
        movedSlots();
        marker_ = 0;
    }

    // Destroys every member and empties the group.
    void destroy() override {
        std::vector<Member> old;
        old.swap(members);
        movedSlots();
        for (auto& m : old) noteRemoved(m.get());
        for (auto& m : old)
            if (m) m->destroy();
        marker_ = 0;
        FlxBasic::destroy();
    }

    // Members by index for by-name access ("members.0.x"); empty slots are null.
    int indexableLength() const override { return length(); }
    Ref<Object> indexableAt(int index) const override {
        if (index < 0 || index >= length()) return nullptr;
        return Ref<Object>(members[static_cast<std::size_t>(index)].get());
    }

protected:
    // A pass over the members present now; see the header comment.
    template <class Pred, class Fn>
    void pass(Pred&& want, Fn&& fn) const {
        if (members.empty()) return;
        std::vector<Member> snapshot = members;
        PassScope scope(*this);
        for (auto& m : snapshot) {
            if (!m) continue;
            if (!removed_.empty() && wasRemoved(m.get()) && indexOf(m) < 0) continue;
            if (want(*m)) fn(m);
        }
    }

private:
    // While passes run, members taken out are remembered so that the passes
    // can skip them; the list is dropped when the outermost pass ends.
    struct PassScope {
        explicit PassScope(const FlxTypedGroup& g) : group(g) { ++group.passes_; }
        ~PassScope() {
            if (--group.passes_ == 0) group.removed_.clear();
        }
        const FlxTypedGroup& group;
    };
    void noteRemoved(const T* m) {
        if (m && passes_ > 0) removed_.push_back(m);
    }
    bool wasRemoved(const T* m) const {
        return std::find(removed_.begin(), removed_.end(), m) != removed_.end();
    }

    void addMember(T* m) {
        if (!m || indexOf(m) >= 0) return;
        int hole = getFirstNull();
        if (hole >= 0) {
            members[hole] = m;
            slots_[m] = static_cast<std::size_t>(hole);
            return;
        }
        if (maxSize > 0 && length() >= maxSize) return;
        members.emplace_back(m);
        slots_[m] = members.size() - 1;
        slotsLength_ = members.size();
    }
    void insertMember(int position, T* m) {
        if (!m || indexOf(m) >= 0) return;
        position = std::clamp(position, 0, length());
        if (position < length() && !members[position]) {
            members[position] = m;
            slots_[m] = static_cast<std::size_t>(position);
            return;
        }
        if (maxSize > 0 && length() >= maxSize) return;
        members.insert(members.begin() + position, Member(m));
        movedSlots();
    }

    // The slot table is right while `members` keeps the length it last saw;
    // otherwise (a direct edit, or a shift that moved many slots) it is built
    // again on the next lookup.
    void checkSlots() const {
        if (slotsLength_ == members.size()) return;
        slots_.clear();
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i]) slots_.emplace(members[i].get(), i);
        slotsLength_ = members.size();
        noNullBelow_ = 0;
    }
    void movedSlots() const {
        slotsLength_ = NO_SLOTS;
        noNullBelow_ = 0;
    }

    template <class U, class Pred>
    Ref<U> findFirst(Pred&& p) const {
        for (auto& m : members) {
            if (!m || !p(*m)) continue;
            if (Ref<U> u = refCast<U>(m)) return u;
        }
        return nullptr;
    }
    template <class Pred>
    int count(Pred&& p) const {
        int n = -1;
        for (auto& m : members) {
            if (!m) continue;
            if (n < 0) n = 0;
            if (p(*m)) ++n;
        }
        return n;
    }
    template <class U>
    static Ref<U> makeDefault() {
        if constexpr (std::is_default_constructible_v<U> && !std::is_abstract_v<U>)
            return make<U>();
        else
            return nullptr;
    }

    static constexpr std::size_t NO_SLOTS = static_cast<std::size_t>(-1);
    mutable std::unordered_map<const T*, std::size_t> slots_;  // each member's slot
    mutable std::size_t slotsLength_ = 0;  // members.size() that slots_ describes, or NO_SLOTS
    mutable std::size_t noNullBelow_ = 0;  // no empty slot lies below this one
    mutable int passes_ = 0;               // passes running now (nested ones count)
    mutable std::vector<const T*> removed_;  // taken out during those passes
    int marker_ = 0;                         // next slot handed out by recycle() when full
};

using FlxGroup = FlxTypedGroup<FlxBasic>;

// The members a typed group answers to by name, the same as FlxGroup's: the
// body of an FLX_CLASS_AS table of FlxTypedGroup<T> on FlxBasic, so that a
// group of notes or receptors is as much a group by name as the plain one.
#define FLX_TYPED_GROUP_MEMBERS(T)                                                                           \
    field("length", [](const ::flx::FlxTypedGroup<T>& g) { return g.length(); });                            \
    field("maxSize", &::flx::FlxTypedGroup<T>::maxSize);                                                     \
    method("add", [](::flx::FlxTypedGroup<T>& g, ::flx::Ref<T> m) { return g.add(m); });                     \
    method("insert",                                                                                         \
           [](::flx::FlxTypedGroup<T>& g, int position, ::flx::Ref<T> m) { return g.insert(position, m); }); \
    method("remove",                                                                                         \
           [](::flx::FlxTypedGroup<T>& g, ::flx::Ref<T> m, bool splice) { return g.remove(m, splice); },     \
           {::flx::Dynamic(false)});                                                                         \
    method("clear", &::flx::FlxTypedGroup<T>::clear);                                                        \
    method("countLiving", &::flx::FlxTypedGroup<T>::countLiving);                                            \
    method("countDead", &::flx::FlxTypedGroup<T>::countDead)

}  // namespace flx

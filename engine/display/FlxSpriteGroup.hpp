#pragma once
// A group that is itself a sprite: its members are placed relative to it.
//
// Adding a member adds the group's x and y to the member's, multiplies the
// member's alpha by the group's and gives it the group's scroll factor and
// cameras; removing it takes the x and y off again. Afterwards, changes of the
// group's x, y, alpha, visible, scrollFactor and cameras are passed on to the
// members: at once through the setters, and for plain writes to the fields
// (group->x = 5) before the group's next update, draw, add or remove, or the
// next read of its members. width and height are the members' bounds: adding
// a member widens them to take it in (so adding n members costs O(n)); update,
// remove and the passing-on of changes measure all members again.
#include <functional>
#include <limits>
#include <vector>

#include "core/Registry.hpp"
#include "display/FlxGroup.hpp"
#include "display/FlxSprite.hpp"

namespace flx {

// What every sprite group shares, whatever its member class (by-name access
// reaches groups through it).
class FlxSpriteGroupBase : public FlxSprite, public Indexable {
public:
    using FlxSprite::FlxSprite;
    // Passes pending changes of the group's fields on to the members.
    virtual void sync() = 0;
    virtual int memberCount() const = 0;
};

template <class T>
class FlxTypedSpriteGroup : public FlxSpriteGroupBase {
public:
    using Member = Ref<T>;

    explicit FlxTypedSpriteGroup(double x_ = 0, double y_ = 0, int maxSize = 0)
        : FlxSpriteGroupBase(x_, y_), group(make<FlxTypedGroup<T>>(maxSize)) {
        appliedX_ = x;
        appliedY_ = y;
    }

    // The members' container (slots may be empty after remove).
    Ref<FlxTypedGroup<T>> group;

    const std::vector<Member>& members() {
        sync();
        return group->members;
    }
    int length() const { return group->length(); }
    int memberCount() const override { return group->length(); }

    template <class U = T, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Ref<U> add(const Ref<U>& m) {
        sync();
        if (!m || group->contains(m)) return m;
        preAdd(*m);
        const int before = group->length();
        group->add(m);
        if (group->contains(m))
            takeInBounds(*m, before);
        else
            undoAdd(*m);  // refused (full group)
        return m;
    }
    template <class U = T, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Ref<U> insert(int position, const Ref<U>& m) {
        sync();
        if (!m || group->contains(m)) return m;
        preAdd(*m);
        const int before = group->length();
        group->insert(position, m);
        if (group->contains(m))
            takeInBounds(*m, before);
        else
            undoAdd(*m);
        return m;
    }
    // Leaves an empty slot unless splice; the member keeps living.
    template <class U = T, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Ref<U> remove(const Ref<U>& m, bool splice = false) {
        sync();
        if (!m || !group->contains(m)) return nullptr;
        m->x -= x;
        m->y -= y;
        m->cameras.clear();
        group->remove(m, splice);
        updateBounds();
        return m;
    }
    // Reuses a member that does not exist, else makes one and adds it.
    template <class U = T>
    Ref<U> recycle(const std::function<Ref<U>()>& factory = nullptr, bool revive = true) {
        sync();
        if (Ref<U> m = group->template getFirstAvailable<U>()) {
            if (revive) m->revive();
            return m;
        }
        Ref<U> made = factory ? factory() : makeDefault<U>();
        if (made) add(made);
        return made;
    }
    void clear() {
        sync();
        group->clear();
        updateBounds();
    }
    void forEach(const std::function<void(const Member&)>& fn) {
        sync();
        group->forEach(fn);
    }
    void forEachAlive(const std::function<void(const Member&)>& fn) {
        sync();
        group->forEachAlive(fn);
    }
    void forEachExists(const std::function<void(const Member&)>& fn) {
        sync();
        group->forEachExists(fn);
    }
    int countLiving() const { return group->countLiving(); }
    int countDead() const { return group->countDead(); }
    Ref<T> getFirstAlive() const { return group->getFirstAlive(); }

    // Setters that apply at once.
    void setX(double v) {
        x = v;
        sync();
    }
    void setY(double v) {
        y = v;
        sync();
    }
    void setPosition(double x_, double y_) {
        x = x_;
        y = y_;
        sync();
    }
    void setAlpha(double a) {
        alpha = a;
        sync();
    }
    void setVisible(bool v) {
        visible = v;
        sync();
    }
    void setScrollFactor(double sx, double sy) {
        scrollFactor.set(sx, sy);
        sync();
    }
    void setCameras(std::vector<Ref<FlxCamera>> cams) {
        cameras = std::move(cams);
        sync();
    }
    FlxTypedSpriteGroup& screenCenter(FlxAxes axes = FlxAxes::XY) {
        sync();
        FlxObject::screenCenter(axes);
        sync();
        return *this;
    }

    // Passes pending changes of the group's fields on to the members, and
    // recomputes width and height as the members' bounds.
    void sync() override {
        double dx = x - appliedX_, dy = y - appliedY_;
        double a = alpha;
        bool alphaChanged = a != appliedAlpha_;
        bool visChanged = visible != appliedVisible_;
        bool sfChanged = !(scrollFactor == appliedScrollFactor_);
        bool camChanged = cameras != appliedCameras_;
        if (dx == 0 && dy == 0 && !alphaChanged && !visChanged && !sfChanged && !camChanged) return;
        for (auto& m : group->members) {
            if (!m) continue;
            m->x += dx;
            m->y += dy;
            if (alphaChanged) {
                if (appliedAlpha_ > 0)
                    m->alpha = m->alpha * (a / appliedAlpha_);
                else
                    m->alpha = a;
            }
            if (visChanged) m->visible = visible;
            if (sfChanged) m->scrollFactor = scrollFactor;
            if (camChanged) m->cameras = cameras;
        }
        appliedX_ = x;
        appliedY_ = y;
        appliedAlpha_ = a;
        appliedVisible_ = visible;
        appliedScrollFactor_ = scrollFactor;
        appliedCameras_ = cameras;
        updateBounds();
    }

    void update(double elapsed) override {
        sync();
        group->update(elapsed);
        if (moves) {
            updateMotion(elapsed);
            sync();
        }
        updateBounds();  // members may have moved themselves
    }
    void draw() override {
        sync();
        CameraScope scope(drawCameras());
        group->draw();
    }
    void kill() override {
        group->kill();
        FlxBasic::kill();
    }
    void revive() override {
        group->revive();
        FlxBasic::revive();
    }
    void destroy() override {
        group->destroy();
        FlxSprite::destroy();
    }

    int indexableLength() const override { return group->indexableLength(); }
    Ref<Object> indexableAt(int i) const override { return group->indexableAt(i); }

protected:
    void preAdd(T& m) {
        m.x += x;
        m.y += y;
        m.alpha = m.alpha * static_cast<double>(alpha);
        m.scrollFactor = scrollFactor;
        if (!cameras.empty()) m.cameras = cameras;
    }
    void undoAdd(T& m) {
        m.x -= x;
        m.y -= y;
    }
    void updateBounds() {
        bounds_ = Bounds();
        for (auto& m : group->members)
            if (m) bounds_.take(*m);
        bounds_.apply(*this);
        measuredLength_ = group->length();
    }
    // The bounds of the last measure, widened by one new member; measured again
    // when `group` was changed directly since (its length tells).
    void takeInBounds(const T& m, int lengthBefore) {
        if (lengthBefore != measuredLength_) {
            updateBounds();
            return;
        }
        bounds_.take(m);
        bounds_.apply(*this);
        measuredLength_ = group->length();
    }

private:
    template <class U>
    static Ref<U> makeDefault() {
        if constexpr (std::is_default_constructible_v<U> && !std::is_abstract_v<U>)
            return make<U>();
        else
            return nullptr;
    }

    struct Bounds {
        double minX = std::numeric_limits<double>::infinity(), minY = minX;
        double maxX = -minX, maxY = -minX;
        bool any = false;
        void take(const T& m) {
            any = true;
            minX = std::min(minX, m.x);
            minY = std::min(minY, m.y);
            maxX = std::max(maxX, m.x + m.width);
            maxY = std::max(maxY, m.y + m.height);
        }
        void apply(FlxSprite& group) const {
            group.width = any ? maxX - minX : 0;
            group.height = any ? maxY - minY : 0;
        }
    };
    Bounds bounds_;
    int measuredLength_ = 0;  // group->length() when bounds_ was last brought up to date
    double appliedX_ = 0, appliedY_ = 0;
    double appliedAlpha_ = 1;
    bool appliedVisible_ = true;
    FlxPoint appliedScrollFactor_{1, 1};
    std::vector<Ref<FlxCamera>> appliedCameras_;
};

using FlxSpriteGroup = FlxTypedSpriteGroup<FlxSprite>;

}  // namespace flx

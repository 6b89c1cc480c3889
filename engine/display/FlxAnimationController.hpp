#pragma once
// The animations of one sprite and the one playing now (curAnim).
//
// - addByPrefix takes the frames whose names start with the prefix, ordered by
//   the number that follows the prefix; a prefix that matches no frame adds
//   nothing (an earlier animation of that name stays).
// - addByIndices takes, for each index in order, the frame named prefix +
//   number + postfix whose number equals the index; missing ones are skipped.
// - add keeps only indices inside the sprite's frames; with none left it adds
//   nothing.
// - play of an unknown name keeps the current animation; a play that is not
//   forced of the unfinished current animation does nothing; any other play
//   starts the animation from `frame`.
// The controller is part of its sprite and lives exactly as long as it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.hpp"
#include "display/FlxAnimation.hpp"
#include "display/FlxFrame.hpp"

namespace flx {

class FlxSprite;

class FlxAnimationController : public Object {
public:
    explicit FlxAnimationController(FlxSprite* sprite);
    ~FlxAnimationController() override;
    FlxAnimationController(const FlxAnimationController&) = delete;
    FlxAnimationController& operator=(const FlxAnimationController&) = delete;

    FlxAnimation* curAnim = nullptr;

    // Called when the shown frame changes: (animation name, position in the
    // animation, sprite frame index).
    std::function<void(const std::string&, int, int)> callback;
    // Called when an animation finishes (name).
    std::function<void(const std::string&)> finishCallback;

    void add(const std::string& name, const std::vector<int>& frames, double frameRate = 30,
             bool looped = true, bool flipX = false, bool flipY = false);
    void addByPrefix(const std::string& name, const std::string& prefix, double frameRate = 30,
                     bool looped = true, bool flipX = false, bool flipY = false);
    void addByIndices(const std::string& name, const std::string& prefix, const std::vector<int>& indices,
                      const std::string& postfix, double frameRate = 30, bool looped = true,
                      bool flipX = false, bool flipY = false);
    void addByNames(const std::string& name, const std::vector<std::string>& frameNames,
                    double frameRate = 30, bool looped = true, bool flipX = false, bool flipY = false);

    void play(const std::string& name, bool force = false, bool reversed = false, int frame = 0);
    void remove(const std::string& name);
    FlxAnimation* getByName(const std::string& name) const;
    bool exists(const std::string& name) const { return getByName(name) != nullptr; }
    std::vector<std::string> getNameList() const;  // sorted
    std::size_t count() const { return anims_.size(); }

    // Name of the current animation ("" when none).
    std::string name() const { return curAnim ? curAnim->name : std::string(); }
    // True when there is no current animation, or it has finished.
    bool finished() const { return !curAnim || curAnim->finished; }
    bool paused() const { return curAnim && curAnim->paused; }
    void pause();
    void resume();
    void stop();
    void reset();
    void finish();

    // The sprite frame shown now: the current animation's, or the one set by
    // frameIndex when none plays (or since it last moved).
    int frameIndex() const;
    void setFrameIndex(int index);
    std::string frameName() const;
    void setFrameName(const std::string& name);
    // Frames of the sprite (not of the current animation).
    int numFrames() const;

    void update(double elapsed);
    // Drops every animation (when the sprite gets new frames).
    void destroyAnimations();

    void fireFinishCallback(const std::string& name);

private:
    // An animation defined by prefix is made when first asked for: each of a
    // chart's thousands of notes defines a dozen and plays one or two. What
    // it is made of is shared with every sprite that defined it alike (it
    // stays with the sheet's prefix look-up), so a note holds two pointers
    // an animation.
    struct Slot {
        std::shared_ptr<const FlxFramesCollection::PrefixAnimation> def;  // its name, and what it is made of
        Ref<FlxAnimation> anim;                                           // null until made
        const std::string& name() const { return def->name; }
    };

    using Entries = std::vector<Slot>;  // in the order they were added

    FlxSprite* sprite_;
    mutable Entries anims_;
    mutable int frameIndex_ = 0;
    mutable const FlxAnimation* shownAnim_ = nullptr;
    mutable int shownCurFrame_ = -1;

    void sync() const;
    void put(Ref<FlxAnimation> anim);
    void putSlot(Slot slot);
    FlxAnimation* made(Slot& slot) const;
    Entries::iterator find(const std::string& name) const;
};

}  // namespace flx

// The functions a script calls into the game: reading and writing game objects
// by name, tweens and timers by tag, script sprites, and game control.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "assets/AssetPath.hpp"
#include "assets/BitmapData.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/StringUtil.hpp"
#include "core/Trace.hpp"
#include "cutscenes/DialogueBoxTrelk.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxGroup.hpp"
#include "display/FlxText.hpp"
#include "input/FlxMouse.hpp"
#include "objects/BGSprite.hpp"
#include "objects/BackgroundDancer.hpp"
#include "objects/Boyfriend.hpp"
#include "objects/Character.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "objects/StrumNote.hpp"
#include "play/PlayState.hpp"
#include "scripting/JambleLua.hpp"
#include "scripting/ModchartSprite.hpp"
#include "sound/FlxSound.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxEase.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

using flx::Dynamic;
using Args = std::vector<Dynamic>;

namespace {

// ---- argument readers: a missing argument is nil ----
std::optional<std::string> text(const Dynamic& a) {
    // Nil stays apart from empty text here, for helpers that treat "not given" as a case of its
    // own, such as getFlxEaseByString.
    if (a.isNull()) return std::nullopt;
    return a.isString() ? a.str() : a.asString();
}
// Nil and "" become the same text, so a call without a tag addresses the entry with the empty tag.
std::string str(const Dynamic& a) {
    return text(a).value_or("");
}
// The default replaces nil only. An explicit 0 stays 0: runTimer without a time waits 1 second,
// with 0 it passes 0 on.
double num(const Dynamic& a, double def = 0) {
    return a.isNull() ? def : a.asFloat();
}
int integer(const Dynamic& a, int def = 0) {
    return a.isNull() ? def : a.asInt();
}
bool flag(const Dynamic& a, bool def = false) {
    return a.isNull() ? def : a.asBool();
}

// The parameter type turns a derived pointer, such as a PlayState, into flx::Object* before the
// Dynamic is built.
Dynamic objectValue(flx::Object* o) {
    return Dynamic(o);
}

// What a script may ask of the game's drawing: image sides (the limit every
// picture has), text lengths and font sizes.
constexpr int MAX_IMAGE_SIDE = flx::BitmapData::MAX_SIZE;
// Compared with std::string::size(), so it counts bytes: a letter stored as two UTF-8 bytes counts
// twice.
constexpr std::size_t MAX_TEXT_LENGTH = 10000;
constexpr std::size_t MAX_DEBUG_TEXT = 1000;
constexpr double MAX_FONT_SIZE = 500;

// A write by a script of `name` on `target` (the object that owns it), checked
// before it is made: an object the game holds there may not become null, and a
// text's length and font size stay drawable. Throws, which the dispatcher turns
// into a Lua error.
void checkScriptWrite(const Dynamic& target, const std::string& name, const Dynamic& value) {
    // Records and other plain values have no fields that the game depends on as objects, so they
    // pass unchecked.
    if (!target.isObject()) return;
    const Dynamic current = flx::Registry::getField(target, name);
    // Refuses numbers, text and tables as well as nil. An object of the wrong class gets past this
    // test; scriptSetField catches that after the write, by reading the field again.
    if (current.isObject() && !value.isObject())
        throw std::runtime_error("Cannot set " + name + " to " + value.typeName() +
                                 ": the game needs an object there");
    if (dynamic_cast<flx::FlxText*>(target.asObject())) {
        if (name == "text" && value.asString().size() > MAX_TEXT_LENGTH)
            throw std::runtime_error("Text too long (over " + std::to_string(MAX_TEXT_LENGTH) +
                                     " characters)");
        if (name == "size") {
            const double size = value.asFloat();
            // Written as a negated range so that NaN, which fails both comparisons, is refused
            // too.
            if (!(size >= 1 && size <= MAX_FONT_SIZE))
                throw std::runtime_error("Font size out of range (1 to " +
                                         std::to_string(static_cast<int>(MAX_FONT_SIZE)) + ")");
        }
    }
}

// Writes one step with the checks above; an object field that still reads
// null afterwards (a value of the wrong kind) gets its object back.
void scriptSetField(const Dynamic& target, const std::string& name, const Dynamic& value) {
    // Check, remember, write, read back: the old value must be taken before the write, as it is
    // what gets restored. Whether a new object suits the field shows only afterwards, when a typed
    // field that did not accept it reads null.
    checkScriptWrite(target, name, value);
    const Dynamic before = target.isObject() ? flx::Registry::getField(target, name) : Dynamic();
    flx::Registry::setField(target, name, value);
    if (before.isObject() && flx::Registry::getField(target, name).isNull()) {
        flx::Registry::setField(target, name, before);
        throw std::runtime_error("Cannot set " + name +
                                 " to a value of that kind: the game needs its object there");
    }
}

// The same along a dotted path.
void scriptSetProperty(const Dynamic& root, const std::string& path, const Dynamic& value) {
    // Splits at the last dot so that the checks apply to the object owning the final field.
    // "dad.alpha" reads "dad" and writes "alpha" on it; a name without a dot is a field of root
    // itself.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return scriptSetField(root, path, value);
    const Dynamic owner = flx::Registry::getProperty(root, path.substr(0, dot));
    if (owner.isObject()) return scriptSetField(owner, path.substr(dot + 1), value);
    flx::Registry::setProperty(root, path, value);  // inside a value (scale.x) or a record
}

// A group: a typed group of the framework (any member type).
bool isGroup(const Dynamic& v) {
    // Both casts are needed: Indexable for access by position and FlxBasic for a game object.
    // Plain arrays answer false and take the other branch in the callers.
    flx::Object* o = v.asObject();
    return o && dynamic_cast<flx::Indexable*>(o) && dynamic_cast<flx::FlxBasic*>(o);
}

// Empty text is not a number, and neither is "-1" or "1.5". The lambda takes unsigned char because
// std::isdigit is undefined for negative values.
bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A key given as text names a field, never a position: numbers index, text
// names, so "2" on an array or a group is no field at all.
Dynamic namedField(const Dynamic& target, const std::string& name) {
    if (allDigits(name) && flx::Registry::isIndexable(target)) return Dynamic();
    return flx::Registry::getField(target, name);
}

// The addressed target of (container, index, key): a group's member's field,
// else the element's own element (integer key) or field.
Dynamic readAddressed(const Dynamic& container, int index, const Dynamic& key) {
    // On an array of arrays, index 1 and key 2 read element 2 of element 1, while key "2" gives
    // null through namedField. In a group the key is taken as a field name even if it is an
    // integer. The index is passed on as the script gave it, with no shift from Lua's counting
    // from 1.
    Dynamic element = flx::Registry::getIndex(container, index);
    if (isGroup(container)) return namedField(element, key.asString());
    if (key.isInt()) return flx::Registry::getIndex(element, key.asInt());
    return namedField(element, key.asString());
}

void writeAddressed(const Dynamic& container, int index, const Dynamic& key, const Dynamic& value) {
    Dynamic element = flx::Registry::getIndex(container, index);
    // Writing to a position that holds nothing does nothing and raises no error.
    if (element.isNull()) return;
    // Mirrors readAddressed: only outside groups does an integer key mean a position, and it
    // travels as text because scriptSetField takes names.
    if (!isGroup(container) && key.isInt()) {
        scriptSetField(element, std::to_string(key.asInt()), value);
        return;
    }
    const std::string name = key.asString();
    if (allDigits(name) && element.isArray()) throw flx::FieldError(name);  // an array has no field "2"
    scriptSetField(element, name, value);
}

// Takes a member out of whichever typed group holds it, splicing.
template <class... T>
bool removeFromTyped(flx::Object* group, const flx::Ref<flx::Object>& member) {
    // Group templates for different member types are unrelated classes, so each type must be tried
    // with its own cast. The fold runs the lambda once per type and done skips the rest after the
    // first match. The result tells that the group's type was found, not that the member was in
    // it.
    bool done = false;
    (
        [&] {
            if (done) return;
            if (auto* g = dynamic_cast<flx::FlxTypedGroup<T>*>(group)) {
                if (auto m = flx::refCast<T>(member)) g->remove(m, true);
                done = true;
            }
        }(),
        ...);
    return done;
}

bool removeMember(flx::Object* group, const flx::Ref<flx::Object>& member) {
    // A group whose member type is not in this list is left as it is, so a new typed group in the
    // play state needs an entry here for removeFromGroup to work on it.
    return removeFromTyped<flx::FlxBasic, Note, StrumNote, NoteSplash, BGSprite, BackgroundDancer,
                           flx::FlxSprite, ModchartSprite, Character, Boyfriend>(group, member);
}

// x and y point at the play state's own coordinates, so writing through them changes the game. Use
// a slot only within the handler that fetched it; only character is held by a reference.
struct CharacterSlot {
    flx::Ref<Character> character;
    flx::FlxGroup* group = nullptr;
    double* x = nullptr;
    double* y = nullptr;
};

// Letter case does not matter, and whatever is not recognised, nil included, means the boyfriend
// slot. A mistyped name therefore acts on him and gives no error.
CharacterSlot selectCharacter(PlayState* ps, const std::optional<std::string>& selector) {
    const std::string s = flx::toLowerAscii(selector.value_or(""));
    if (s == "dad") return {ps->dad, ps->dadGroup.get(), &ps->DAD_X, &ps->DAD_Y};
    if (s == "gf" || s == "girlfriend") return {ps->gf, ps->gfGroup.get(), &ps->GF_X, &ps->GF_Y};
    return {flx::Ref<Character>(ps->boyfriend.get()), ps->boyfriendGroup.get(), &ps->BF_X, &ps->BF_Y};
}

// Moves a slot's living characters to base plus their own offset. On axis 1 with base 100 and a
// positionArray of {0, 350}, y becomes 450. Members that are dead or do not exist keep their old
// place.
void placeCharacters(flx::FlxGroup* group, double base, std::size_t axis) {
    if (!group) return;
    for (auto& m : group->members) {
        if (!m || !m->alive || !m->exists) continue;
        auto* ch = dynamic_cast<Character*>(m.get());
        if (!ch) continue;
        // A positionArray that is too short counts as an offset of 0.
        double off = axis < ch->positionArray.size() ? ch->positionArray[axis] : 0;
        if (axis == 0)
            ch->x = base + off;
        else
            ch->y = base + off;
    }
}

// Reads "0, 1,2" as {0, 1, 2} and "0x1F" as 31. Each piece is read up to its first non-digit, and
// a piece without digits gives 0: empty text yields {0}, "1," yields {1, 0}, and "-1" yields {0}.
// The result therefore holds at least one index.
std::vector<int> parseIndices(const std::string& textIn) {
    std::string t = textIn;
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    t.erase(t.begin(), std::find_if(t.begin(), t.end(), notSpace));
    t.erase(std::find_if(t.rbegin(), t.rend(), notSpace).base(), t.end());
    std::vector<int> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = t.find(',', start);
        std::string piece = t.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::size_t i = 0;
        while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i]))) ++i;
        long value = 0;
        // i may equal the piece's length here; compare() allows that position and finds no match,
        // while one further would throw.
        if (piece.compare(i, 2, "0x") == 0) {
            for (i += 2; i < piece.size() && std::isxdigit(static_cast<unsigned char>(piece[i])); ++i)
                value = std::min(value * 16 + std::stol(std::string(1, piece[i]), nullptr, 16), 0x7fffffffL);
        } else {
            for (; i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i])); ++i)
                value = std::min(value * 10 + (piece[i] - '0'), 0x7fffffffL);
        }
        out.push_back(static_cast<int>(value));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers reachable by name
// ---------------------------------------------------------------------------
Dynamic JambleLua::tweenShit(const std::string& tag, const std::string& vars) {
    // Prepares a tween: frees the tag, then resolves vars to an object. The cancelling comes
    // first, so the tag's old tween ends even if the new object is not found.
    cancelTween(tag);
    if (!lePlayState) return {};
    std::string name = vars;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = name.find('.', start);
        parts.push_back(name.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // The first name is looked up among the play state's fields and only then among the script
    // sprites, so a field hides a sprite with the same tag. parts[0] exists even for empty text,
    // because the loop adds a piece before it tests for the end.
    Dynamic obj = flx::Registry::getField(objectValue(lePlayState), parts[0]);
    if (obj.isNull()) {
        auto it = lePlayState->modchartSprites.find(parts[0]);
        if (it != lePlayState->modchartSprites.end()) obj = Dynamic(it->second);
    }
    // Every further name is a field of the object before it; the walk ends at the first null,
    // which is then the result.
    for (std::size_t i = 1; i < parts.size() && !obj.isNull(); ++i)
        obj = flx::Registry::getField(obj, parts[i]);
    return obj;
}

namespace {
// Takes a tween or timer out of its tag map, then stops it without a callback.
template <class Map>
void cancelTagged(Map& byTag, const std::string& tag) {
    auto it = byTag.find(tag);
    if (it == byTag.end()) return;
    // The handle is copied before the erase, which may drop the map's last reference. The tag is
    // free by the time cancel() runs, so nothing reached from there finds the entry half removed.
    auto running = it->second;
    byTag.erase(it);
    if (running) {
        running->cancel();
        running->destroy();
    }
}
}  // namespace

void JambleLua::cancelTween(const std::string& tag) {
    if (lePlayState) cancelTagged(lePlayState->modchartTweens, tag);
}

void JambleLua::cancelTimer(const std::string& tag) {
    if (lePlayState) cancelTagged(lePlayState->modchartTimers, tag);
}

// Destroys a script sprite and frees its tag; an unknown tag is ignored. makeLuaSprite uses it to
// replace a sprite, removeLuaSprite to remove one.
void JambleLua::resetSpriteTag(const std::string& tag) {
    if (!lePlayState) return;
    auto it = lePlayState->modchartSprites.find(tag);
    if (it == lePlayState->modchartSprites.end()) return;
    // This reference keeps the sprite alive through the removal from its group and up to the erase
    // at the end.
    flx::Ref<ModchartSprite> sprite = it->second;
    if (sprite) {
        sprite->kill();
        // Only a sprite that addLuaSprite has placed is in a group, and isInFront tells in which
        // one. Both flags must match what was done there, or the group keeps a destroyed member.
        if (sprite->wasAdded) {
            flx::Ref<flx::FlxGroup> group =
                sprite->isInFront ? lePlayState->foregroundGroup : lePlayState->backgroundGroup;
            if (group) group->remove(flx::Ref<flx::FlxBasic>(sprite.get()), true);
        }
        sprite->destroy();
    }
    lePlayState->modchartSprites.erase(tag);
}

// Any other name, and nil, means the game camera, so null comes back for lack of a play state and
// not for a wrong name. The play state keeps ownership of the camera.
flx::FlxCamera* JambleLua::cameraFromString(const std::optional<std::string>& cam) {
    if (!lePlayState) return nullptr;
    const std::string c = flx::toLowerAscii(cam.value_or(""));
    if (c == "camhud" || c == "hud") return lePlayState->camHUD.get();
    if (c == "camother" || c == "other") return lePlayState->camOther.get();
    return lePlayState->camGame.get();
}

flx::EaseFunction JambleLua::getFlxEaseByString(const std::optional<std::string>& ease) {
    using E = flx::FlxEase;
    // Built once, on the first use. Names are lowered before the lookup, so a key with a capital
    // letter in this table would never match.
    static const std::map<std::string, flx::EaseFunction> table{
        {"backin", E::backIn},
        {"backinout", E::backInOut},
        {"backout", E::backOut},
        {"bouncein", E::bounceIn},
        {"bounceinout", E::bounceInOut},
        {"bounceout", E::bounceOut},
        {"circin", E::circIn},
        {"circinout", E::circInOut},
        {"circout", E::circOut},
        {"cubein", E::cubeIn},
        {"cubeinout", E::cubeInOut},
        {"cubeout", E::cubeOut},
        {"elasticin", E::elasticIn},
        {"elasticinout", E::elasticInOut},
        {"elasticout", E::elasticOut},
        {"expoin", E::expoIn},
        {"expoinout", E::expoInOut},
        {"expoout", E::expoOut},
        {"quadin", E::quadIn},
        {"quadinout", E::quadInOut},
        {"quadout", E::quadOut},
        {"quartin", E::quartIn},
        {"quartinout", E::quartInOut},
        {"quartout", E::quartOut},
        {"quintin", E::quintIn},
        {"quintinout", E::quintInOut},
        {"quintout", E::quintOut},
        {"sinein", E::sineIn},
        {"sineinout", E::sineInOut},
        {"sineout", E::sineOut},
        {"smootherstepin", E::smootherStepIn},
        {"smootherstepinout", E::smootherStepInOut},
        {"smootherstepout", E::smootherStepOut},
        {"smoothstepin", E::smoothStepIn},
        {"smoothstepinout", E::smoothStepInOut},
        {"smoothstepout", E::smoothStepInOut},  // the in-out curve, as the table has always had it
    };
    if (!ease) return E::linear;
    auto it = table.find(flx::toLowerAscii(*ease));
    // Unknown names fall back to linear, which is why "linear" needs no entry of its own.
    return it == table.end() ? E::linear : it->second;
}

// ---------------------------------------------------------------------------
// The function table, in registration order
// ---------------------------------------------------------------------------
void JambleLua::registerFunctions() {
    JambleLua* self = this;  // handlers live in the host's own table
    // Reads lePlayState anew at each call, so handlers see the pointer as it is then and must test
    // it for null.
    auto play = [self]() -> PlayState* { return self->lePlayState; };
    auto ps = [self]() { return Dynamic(static_cast<flx::Object*>(self->lePlayState)); };
    auto missingTag = [self](const std::string& tag) {
        self->luaTrace("Accessed property " + tag + " doesn't exist!");
    };
    // Makes the map if it is absent, so a handler can always use the reference. It refers to the
    // host's own map and is meant for use within one handler.
    auto store = [self]() -> std::map<std::string, Dynamic>& {
        if (!self->accessedProps) self->accessedProps.emplace();
        return *self->accessedProps;
    };

    // ---- reading and writing game objects ----
    addCallback("getProperty", 1, [ps](const Args& a) {
        if (a[0].isNull()) return Dynamic();
        return flx::Registry::getProperty(ps(), str(a[0]));
    });
    addCallback("setProperty", 2, [ps](const Args& a) {
        // scriptSetProperty throws when the game would lose an object or a text would grow too
        // large; dispatch() catches that and the script sees a Lua error.
        if (!a[0].isNull()) scriptSetProperty(ps(), str(a[0]), a[1]);
        return Dynamic();
    });
    addCallback("getPropertyFromGroup", 3, [self, ps](const Args& a) {
        const std::string group = str(a[0]);
        const int index = integer(a[1]);
        Dynamic container = flx::Registry::getField(ps(), group);
        // Groups skip the test below, so an empty place in a group is not reported in the debug
        // trace, while one in an array is.
        if (isGroup(container)) return readAddressed(container, index, a[2]);
        if (flx::Registry::getIndex(container, index).isNull()) {
            self->luaTrace("Object #" + std::to_string(index) + " from group: " + group + " doesn't exist!");
            return Dynamic();
        }
        return readAddressed(container, index, a[2]);
    });
    addCallback("setPropertyFromGroup", 4, [ps](const Args& a) {
        Dynamic container = flx::Registry::getField(ps(), str(a[0]));
        writeAddressed(container, integer(a[1]), a[2], a[3]);
        return Dynamic();
    });
    addCallback("removeFromGroup", 4, [ps](const Args& a) {
        const std::string name = str(a[0]);
        const int index = integer(a[1]);
        Dynamic container = flx::Registry::getField(ps(), name);
        if (isGroup(container)) {
            Dynamic member = flx::Registry::getIndex(container, index);
            // An empty place or an index outside the group gives no object here, and nothing is
            // removed.
            auto* basic = dynamic_cast<flx::FlxBasic*>(member.asObject());
            if (!basic) return Dynamic();
            // Taking the member out of the group may drop its last reference, yet destroy() is
            // still to come.
            flx::Ref<flx::FlxBasic> keep(basic);
            // The third and fourth arguments switch steps off: with both left out the member is
            // killed, removed and destroyed. Passing true for the fourth leaves the object usable
            // after its removal.
            if (!flag(a[2])) basic->kill();
            removeMember(container.asObject(), flx::Ref<flx::Object>(basic));
            if (!flag(a[3])) basic->destroy();
        } else if (container.isArray()) {
            Dynamic element = container.at(index);
            // The list is changed in a copy and then written back through setField, so a field
            // that refuses the write stays as it was.
            Dynamic list = container.shallowCopy();
            if (list.removeValue(element)) {
                try {
                    flx::Registry::setField(ps(), name, list);
                } catch (const flx::FieldError&) {
                    // a list the play state does not let scripts write
                }
            }
        }
        return Dynamic();
    });
    addCallback("getPropertyFromClass", 2, [](const Args& a) {
        if (a[0].isNull() || a[1].isNull()) return Dynamic();
        return flx::Registry::getStatic(str(a[0]), str(a[1]));
    });
    addCallback("setPropertyFromClass", 3, [](const Args& a) {
        if (!a[0].isNull() && !a[1].isNull()) flx::Registry::setStaticFromScript(str(a[0]), str(a[1]), a[2]);
        return Dynamic();
    });
    // The starting point of an access chain: without a class name a field of the play state,
    // otherwise a static of that class.
    auto memberOfBase = [ps](const Dynamic& className, const std::string& name) {
        if (className.isNull()) return flx::Registry::getField(ps(), name);
        if (name.find('.') != std::string::npos) return Dynamic();  // one name, not a path
        // A copy of a static's list or record: writes through the store must
        // not reach statics the class keeps from scripts (PlayState.SONG).
        Dynamic value = flx::Registry::getStatic(str(className), name);
        return value.isArray() || value.isRecord() ? value.shallowCopy() : value;
    };
    // Begins a chain under a tag, with the arguments tag, class and name. After ("t", nil, "dad"),
    // accessProperty("t", "scale") moves the tag on to the scale, and
    // getAccessedPropertyValue("t", "x") reads from there without moving it. Using the same tag
    // again starts over.
    addCallback("accessPropertyFirst", 3, [store, memberOfBase](const Args& a) {
        store()[str(a[0])] = memberOfBase(a[1], str(a[2]));
        return Dynamic();
    });
    addCallback("accessPropertyFromGroupFirst", 5, [store, memberOfBase](const Args& a) {
        Dynamic container = memberOfBase(a[1], str(a[2]));
        const int index = integer(a[3]);
        // Returns before the store is touched, so a missing element leaves the tag with its former
        // value.
        if (!isGroup(container) && flx::Registry::getIndex(container, index).isNull()) return Dynamic();
        store()[str(a[0])] = readAddressed(container, index, a[4]);
        return Dynamic();
    });
    addCallback("accessProperty", 2, [store, missingTag](const Args& a) {
        const std::string tag = str(a[0]);
        auto& props = store();
        auto it = props.find(tag);
        if (it == props.end()) {
            missingTag(tag);
            return Dynamic();
        }
        // The tag now stands for the field, and the object it stood for before can no longer be
        // reached through it. A field that reads null leaves null under the tag.
        it->second = flx::Registry::getField(it->second, str(a[1]));
        return Dynamic();
    });
    addCallback("accessPropertyFromGroup", 3, [store, missingTag](const Args& a) {
        const std::string tag = str(a[0]);
        auto& props = store();
        auto it = props.find(tag);
        if (it == props.end()) {
            missingTag(tag);
            return Dynamic();
        }
        const int index = integer(a[1]);
        // A handle of its own, so the container stays available while its place in the map is
        // overwritten with the element.
        Dynamic container = it->second;
        if (!isGroup(container) && flx::Registry::getIndex(container, index).isNull()) return Dynamic();
        it->second = readAddressed(container, index, a[2]);
        return Dynamic();
    });
    addCallback("getAccessedPropertyValue", 2, [store, missingTag](const Args& a) {
        const std::string tag = str(a[0]);
        auto& props = store();
        auto it = props.find(tag);
        if (it == props.end()) {
            missingTag(tag);
            return Dynamic();
        }
        return flx::Registry::getField(it->second, str(a[1]));
    });
    addCallback("setAccessedPropertyValue", 3, [store](const Args& a) {
        auto& props = store();
        auto it = props.find(str(a[0]));
        // An unknown tag is skipped without a trace here, while the reading functions report it.
        if (it != props.end()) scriptSetField(it->second, str(a[1]), a[2]);
        return Dynamic();
    });
    addCallback("getAccessedPropertyValueFromGroup", 3, [store, missingTag](const Args& a) {
        const std::string tag = str(a[0]);
        auto& props = store();
        auto it = props.find(tag);
        const int index = integer(a[1]);
        if (it == props.end()) {
            missingTag(tag);
            return Dynamic();
        }
        Dynamic container = it->second;
        // As in getPropertyFromGroup, only containers that are not groups are tested for an empty
        // place. The trace then names the tag, since the script gave no group name.
        if (isGroup(container)) return readAddressed(container, index, a[2]);
        if (flx::Registry::getIndex(container, index).isNull()) {
            missingTag(tag);
            return Dynamic();
        }
        return readAddressed(container, index, a[2]);
    });
    addCallback("setAccessedPropertyValueFromGroup", 4, [store](const Args& a) {
        auto& props = store();
        auto it = props.find(str(a[0]));
        if (it != props.end()) writeAddressed(it->second, integer(a[1]), a[2], a[3]);
        return Dynamic();
    });

    // ---- tweens, timers ----
    auto doTween = [self](const char* property) {
        // Builds the handler for one numeric field. Its arguments are tag, object, target value,
        // seconds and ease. The property pointer can be captured as it is because the callers pass
        // string literals.
        return [self, property](const Args& a) {
            PlayState* state = self->lePlayState;
            const std::string tag = str(a[0]);
            Dynamic obj = self->tweenShit(tag, str(a[1]));
            if (!state) return Dynamic();
            if (!obj.isObject()) {
                self->luaTrace("Couldnt find object: " + str(a[1]));
                return Dynamic();
            }
            flx::TweenOptions options;
            options.ease = getFlxEaseByString(text(a[4]));
            // The tween may outlive the script. This reference keeps the host readable, and the
            // callback tests closed before it uses the plain owner pointer.
            flx::Ref<JambleLua> host(self);
            PlayState* owner = state;  // a stopped host never touches it again
            options.onComplete = [host, owner, tag](flx::FlxTween*) {
                if (host->closed) return;
                host->call("onTweenCompleted", {Dynamic(tag)});
                owner->modchartTweens.erase(tag);
            };
            flx::Ref<flx::FlxTween> tween;
            try {
                // A property that the object does not have makes this throw; the catch turns it
                // into a debug trace, so the script goes on instead of stopping with an error.
                tween =
                    flx::FlxTween::tween(obj.as<flx::Object>(), {{property, num(a[2])}}, num(a[3]), options);
            } catch (const std::runtime_error&) {
                self->luaTrace("Couldnt find object: " + str(a[1]));
                return Dynamic();
            }
            state->modchartTweens[tag] = tween;
            return Dynamic();
        };
    };
    addCallback("doTweenX", 5, doTween("x"));
    addCallback("doTweenY", 5, doTween("y"));
    addCallback("doTweenAlpha", 5, doTween("alpha"));
    addCallback("doTweenZoom", 5, doTween("zoom"));
    addCallback("doTweenColor", 5, [self](const Args& a) {
        PlayState* state = self->lePlayState;
        const std::string tag = str(a[0]);
        Dynamic obj = self->tweenShit(tag, str(a[1]));
        if (!state) return Dynamic();
        if (!obj.isObject()) {
            self->luaTrace("Couldnt find object: " + str(a[1]));
            return Dynamic();
        }
        const flx::FlxColor target = colorFromString(text(a[2]));
        // The blend starts from the colour the object has at this moment, read after tweenShit()
        // has cancelled any tween under the same tag.
        const auto current = static_cast<flx::FlxColor>(flx::Registry::getField(obj, "color").asInt());
        flx::TweenOptions options;
        options.ease = getFlxEaseByString(text(a[4]));
        flx::Ref<JambleLua> host(self);
        PlayState* owner = state;  // a stopped host never touches it again
        options.onComplete = [host, owner, tag](flx::FlxTween*) {
            if (host->closed) return;
            // The tag is freed before the event is raised, so a tween that the script starts under
            // the same tag in onTweenCompleted stays in the map.
            owner->modchartTweens.erase(tag);
            host->call("onTweenCompleted", {Dynamic(tag)});
        };
        flx::Ref<flx::Object> sprite(dynamic_cast<flx::FlxSprite*>(obj.asObject()));
        state->modchartTweens[tag] = flx::FlxTween::color(sprite, num(a[3]), current, target, options);
        return Dynamic();
    });
    addCallback("cancelTween", 1, [self](const Args& a) {
        self->cancelTween(str(a[0]));
        return Dynamic();
    });
    addCallback("runTimer", 3, [self](const Args& a) {
        PlayState* state = self->lePlayState;
        const std::string tag = str(a[0]);
        // The old timer under this tag must go first; otherwise it would run on with no entry left
        // to cancel it by.
        self->cancelTimer(tag);
        if (!state) return Dynamic();
        flx::Ref<JambleLua> host(self);
        PlayState* owner = state;  // a stopped host never touches it again
        auto timer = flx::make<flx::FlxTimer>();
        timer->start(
            num(a[1], 1),
            [host, owner, tag](flx::FlxTimer* t) {
                // The erase below may drop the map's reference to this timer, and t is read again
                // after it.
                flx::Ref<flx::FlxTimer> keep(t);
                if (host->closed) return;
                // For a timer of 3 loops the event reports 2, 1 and 0 loops left, and the entry
                // goes before the last event, so the script can reuse the tag there. With loops at
                // 0 the test never holds, and the entry stays until the timer is cancelled.
                if (t->loops > 0 && t->elapsedLoops() >= t->loops) owner->modchartTimers.erase(tag);
                host->call("onTimerCompleted",
                           {Dynamic(tag), Dynamic(t->loops), Dynamic(t->loops - t->elapsedLoops())});
            },
            integer(a[2], 1));
        state->modchartTimers[tag] = timer;
        return Dynamic();
    });
    addCallback("cancelTimer", 1, [self](const Args& a) {
        self->cancelTimer(str(a[0]));
        return Dynamic();
    });

    // ---- score ----
    auto scoreFn = [play](int PlayState::*field, bool add) {
        // One handler serves the adding and the setting functions through a pointer to the
        // counter. With a score of 100, addScore(50) gives 150 and setScore(50) gives 50; a
        // negative number subtracts. The rating depends on these counters, so it is worked out
        // again after each change.
        return [play, field, add](const Args& a) {
            if (PlayState* s = play()) {
                const int v = integer(a[0]);
                s->*field = add ? s->*field + v : v;
                s->RecalculateRating();
            }
            return Dynamic();
        };
    };
    addCallback("addScore", 1, scoreFn(&PlayState::songScore, true));
    addCallback("addMisses", 1, scoreFn(&PlayState::songMisses, true));
    addCallback("addHits", 1, scoreFn(&PlayState::songHits, true));
    addCallback("setScore", 1, scoreFn(&PlayState::songScore, false));
    addCallback("setMisses", 1, scoreFn(&PlayState::songMisses, false));
    addCallback("setHits", 1, scoreFn(&PlayState::songHits, false));
    // The number is signed, as in the class table above: "FFFFFF" becomes 0xffffffff and reaches
    // the script as -1.
    addCallback("getColorFromHex", 1, [](const Args& a) {
        return Dynamic(static_cast<std::int32_t>(colorFromString(text(a[0]))));
    });

    // ---- controls ----
    auto keyFn = [play](std::map<std::string, std::string> names) {
        return [play, names](const Args& a) {
            PlayState* s = play();
            auto it = names.find(str(a[0]));
            // An unknown key name answers false and not nil, so a script can test the result
            // directly but gets no hint of a wrong name.
            if (!s || it == names.end()) return Dynamic(false);
            return Dynamic(s->getControl(it->second));
        };
    };
    addCallback("keyJustPressed", 1,
                keyFn({{"accept", "ACCEPT"},
                       {"back", "BACK"},
                       {"pause", "PAUSE"},
                       {"reset", "RESET"},
                       {"left", "NOTE_LEFT_P"},
                       {"down", "NOTE_DOWN_P"},
                       {"up", "NOTE_UP_P"},
                       {"right", "NOTE_RIGHT_P"}}));
    // Only the four directions are listed here and for keyReleased; "accept" or "pause" gives
    // false in both.
    addCallback(
        "keyPressed", 1,
        keyFn({{"left", "NOTE_LEFT"}, {"down", "NOTE_DOWN"}, {"up", "NOTE_UP"}, {"right", "NOTE_RIGHT"}}));
    addCallback("keyReleased", 1,
                keyFn({{"left", "NOTE_LEFT_R"},
                       {"down", "NOTE_DOWN_R"},
                       {"up", "NOTE_UP_R"},
                       {"right", "NOTE_RIGHT_R"}}));

    // ---- game control ----
    addCallback("addCharacterToList", 2, [play](const Args& a) {
        if (PlayState* s = play()) {
            const std::string sel = flx::toLowerAscii(str(a[1]));
            // "dad" gives 1, "gf" or "girlfriend" gives 2, and any other text gives 0, the same
            // fallback to one character as in selectCharacter.
            const int type = sel == "dad" ? 1 : (sel == "gf" || sel == "girlfriend") ? 2 : 0;
            s->addCharacterToList(str(a[0]), type);
        }
        return Dynamic();
    });
    addCallback("triggerEvent", 3, [play](const Args& a) {
        // Values left out arrive as empty text, because str() turns nil into "".
        if (PlayState* s = play()) s->triggerEventNote(str(a[0]), str(a[1]), str(a[2]));
        return Dynamic();
    });
    addCallback("playSound", 2, [](const Args& a) {
        if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound(str(a[0])), num(a[1], 1));
        return Dynamic();
    });
    addCallback("startCountdown", 1, [play](const Args&) {
        if (PlayState* s = play()) s->startCountdown();
        return Dynamic();
    });
    addCallback("getSongPosition", 0, [](const Args&) { return Dynamic(Conductor::songPosition); });
    // The position of a character slot on one axis (0 x, 1 y), read and written.
    auto characterGet = [play](int axis) {
        // Returns the slot's base coordinate, not the x or y of the character, which also contains
        // its own offset.
        return [play, axis](const Args& a) {
            PlayState* s = play();
            if (!s) return Dynamic();
            CharacterSlot slot = selectCharacter(s, text(a[0]));
            return Dynamic(*(axis == 0 ? slot.x : slot.y));
        };
    };
    auto characterSet = [play](int axis) {
        // Stores the new base and then moves the characters that share it. For "dad" at 100 with
        // an offset of 20, DAD_X is 100 and the character's x is 120; getCharacterX goes on to
        // answer 100.
        return [play, axis](const Args& a) {
            if (PlayState* s = play()) {
                CharacterSlot slot = selectCharacter(s, text(a[0]));
                double& value = *(axis == 0 ? slot.x : slot.y);
                value = num(a[1]);
                placeCharacters(slot.group, value, axis);
            }
            return Dynamic();
        };
    };
    addCallback("getCharacterX", 1, characterGet(0));
    addCallback("setCharacterX", 2, characterSet(0));
    addCallback("getCharacterY", 1, characterGet(1));
    addCallback("setCharacterY", 2, characterSet(1));
    addCallback("cameraSetTarget", 1, [play](const Args& a) {
        if (PlayState* s = play()) s->moveCamera(str(a[0]) == "dad");
        return Dynamic();
    });
    addCallback("setRatingPercent", 1, [play](const Args& a) {
        if (PlayState* s = play()) s->ratingPercent = num(a[0]);
        return Dynamic();
    });
    addCallback("setRatingString", 1, [play](const Args& a) {
        // text() and not str(): nil clears the rating string to "no value" instead of making it
        // empty.
        if (PlayState* s = play()) s->ratingString = text(a[0]);
        return Dynamic();
    });
    auto mouseFn = [self](bool wantX) {
        // The same pointer position has different coordinates in each camera's world. Without a
        // camera name it is measured in the game camera, and without a mouse the answer is 0.
        return [self, wantX](const Args& a) {
            if (!flx::FlxG::mouse) return Dynamic(0);
            flx::FlxPoint p = flx::FlxG::mouse->getWorldPosition(self->cameraFromString(text(a[0])), {0, 0});
            return Dynamic(wantX ? p.x : p.y);
        };
    };
    addCallback("getMouseX", 1, mouseFn(true));
    addCallback("getMouseY", 1, mouseFn(false));
    addCallback("characterPlayAnim", 3, [play](const Args& a) {
        if (PlayState* s = play()) {
            CharacterSlot slot = selectCharacter(s, text(a[0]));
            const std::string anim = str(a[1]);
            // Only animations with an entry in animOffsets are played; any other name is ignored
            // without an error.
            if (slot.character && slot.character->animOffsets.count(anim))
                slot.character->playAnim(anim, flag(a[2]));
        }
        return Dynamic();
    });
    addCallback("characterDance", 1, [play](const Args& a) {
        if (PlayState* s = play()) {
            CharacterSlot slot = selectCharacter(s, text(a[0]));
            if (slot.character) slot.character->dance();
        }
        return Dynamic();
    });

    // ---- script sprites ----
    auto sprite = [self](const Dynamic& tag) -> flx::Ref<ModchartSprite> {
        // Finds a script sprite by tag, or gives null. The handlers below test the result, and
        // most of them do nothing for an unknown tag. The returned reference holds the sprite for
        // the length of the handler.
        if (!self->lePlayState) return nullptr;
        auto it = self->lePlayState->modchartSprites.find(str(tag));
        return it == self->lePlayState->modchartSprites.end() ? nullptr : it->second;
    };
    auto makeSprite = [self](bool animated) {
        // Makes a sprite and stores it by tag, destroying any earlier one with that tag. The
        // sprite is in no group yet, so it is not drawn until addLuaSprite puts it in one.
        return [self, animated](const Args& a) {
            PlayState* s = self->lePlayState;
            const std::string tag = str(a[0]);
            self->resetSpriteTag(tag);
            if (!s) return Dynamic();
            auto spr = flx::make<ModchartSprite>(num(a[2]), num(a[3]));
            // An empty name is allowed for a still sprite: it gets no picture here, and
            // luaSpriteMakeGraphic can give it one.
            const std::string image = str(a[1]);
            if (animated)
                spr->setFrames(Paths::getSparrowAtlas(image));
            else if (!image.empty())
                spr->loadGraphic(Paths::image(image));
            spr->antialiasing = ClientPrefs::globalAntialiasing;
            s->modchartSprites[tag] = spr;
            // A still picture has nothing to update, so its per-frame update is switched off; an
            // animated sprite needs it to advance its frames.
            if (!animated) spr->active = false;
            return Dynamic();
        };
    };
    addCallback("makeLuaSprite", 4, makeSprite(false));
    addCallback("luaSpriteMakeGraphic", 4, [sprite](const Args& a) {
        if (auto spr = sprite(a[0])) {
            // Both sides are compared with the limit before makeGraphic, so a request for a huge
            // picture fails before memory is asked for.
            const int w = integer(a[1]), h = integer(a[2]);
            if (w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE)
                throw std::runtime_error("luaSpriteMakeGraphic: sides over " +
                                         std::to_string(MAX_IMAGE_SIDE) + " pixels are not supported");
            spr->makeGraphic(w, h, colorFromString(text(a[3])));
        }
        return Dynamic();
    });
    addCallback("makeAnimatedLuaSprite", 4, makeSprite(true));
    addCallback("luaSpriteAddAnimationByPrefix", 5, [sprite](const Args& a) {
        if (auto spr = sprite(a[0])) {
            const std::string name = str(a[1]);
            spr->animation.addByPrefix(name, str(a[2]), integer(a[3], 24), flag(a[4], true));
            // The first animation added starts by itself; later ones only become available, as
            // curAnim is set by then. Without a frame rate 24 is used, and without the last
            // argument the animation loops.
            if (!spr->animation.curAnim) spr->animation.play(name, true);
        }
        return Dynamic();
    });
    addCallback("luaSpriteAddAnimationByIndices", 5, [sprite](const Args& a) {
        if (auto spr = sprite(a[0])) {
            const std::string name = str(a[1]);
            // The fifth argument is the frame rate here, and the animation does not loop. The
            // indices come as one text, such as "0,1,2".
            spr->animation.addByIndices(name, str(a[2]), parseIndices(str(a[3])), "", integer(a[4], 24),
                                        false);
            if (!spr->animation.curAnim) spr->animation.play(name, true);
        }
        return Dynamic();
    });
    addCallback("luaSpritePlayAnimation", 3, [sprite](const Args& a) {
        if (auto spr = sprite(a[0])) spr->animation.play(str(a[1]), flag(a[2]));
        return Dynamic();
    });
    addCallback("setLuaSpriteScrollFactor", 3, [sprite](const Args& a) {
        if (auto spr = sprite(a[0])) spr->scrollFactor = {num(a[1]), num(a[2])};
        return Dynamic();
    });
    addCallback("addLuaSprite", 2, [self, sprite](const Args& a) {
        auto spr = sprite(a[0]);
        PlayState* s = self->lePlayState;
        // A sprite that is already placed is left where it is, so it cannot enter a group twice.
        // To move it from back to front the script has to remove it and make it again.
        if (!spr || !s || spr->wasAdded) return Dynamic();
        const bool front = flag(a[1]);
        flx::Ref<flx::FlxGroup> group = front ? s->foregroundGroup : s->backgroundGroup;
        if (group) group->add(flx::Ref<flx::FlxBasic>(spr.get()));
        // resetSpriteTag() uses these two fields to find the group to take the sprite out of, so
        // they must be set together with the add.
        spr->isInFront = front;
        spr->wasAdded = true;
        return Dynamic();
    });
    addCallback("scaleLuaSprite", 3, [sprite](const Args& a) {
        if (auto spr = sprite(a[0])) {
            spr->scale = {num(a[1]), num(a[2])};
            // The hitbox is computed from the scale, so this must follow the assignment.
            spr->updateHitbox();
        }
        return Dynamic();
    });
    addCallback("removeLuaSprite", 1, [self](const Args& a) {
        // The sprite is destroyed, not hidden: to show it again a script has to make it anew.
        self->resetSpriteTag(str(a[0]));
        return Dynamic();
    });
    auto missingSprite = [self](const Dynamic& tag) {
        self->luaTrace("Lua sprite with tag: " + str(tag) + " doesn't exist!");
    };
    addCallback("getPropertyLuaSprite", 2, [sprite, missingSprite](const Args& a) {
        auto spr = sprite(a[0]);
        if (!spr) {
            missingSprite(a[0]);
            return Dynamic();
        }
        if (a[1].isNull()) return Dynamic();
        // The path starts at the sprite, so "scale.x" works here as it does for the play state's
        // objects.
        return flx::Registry::getProperty(Dynamic(spr), str(a[1]));
    });
    addCallback("setPropertyLuaSprite", 3, [sprite, missingSprite](const Args& a) {
        auto spr = sprite(a[0]);
        if (!spr) {
            missingSprite(a[0]);
            return Dynamic();
        }
        if (!a[1].isNull()) scriptSetProperty(Dynamic(spr), str(a[1]), a[2]);
        return Dynamic();
    });
    addCallback("setLuaSpriteCamera", 2, [self, sprite, missingSprite](const Args& a) {
        auto spr = sprite(a[0]);
        if (!spr) {
            missingSprite(a[0]);
            return Dynamic(false);
        }
        // Replaces the whole camera list with one camera; the game camera is taken for a name that
        // is not known. The true or false answer tells the script whether the sprite was found.
        spr->cameras = {flx::Ref<flx::FlxCamera>(self->cameraFromString(text(a[1]).value_or("")))};
        return Dynamic(true);
    });

    // ---- dialogue, video, music ----
    addCallback("startDialogue", 2, [self](const Args& a) {
        PlayState* s = self->lePlayState;
        if (!s) return Dynamic();
        // The folder comes from the running song's name, so a script names only the file: "intro"
        // leads to mods/data, then the song's folder, then intro.json.
        const std::string song =
            Paths::formatToSongPath(flx::Registry::getField(PlayState::SONG, "song").asString());
        std::string path;
        try {
            path = flx::AssetPath::join("mods/data", song + "/" + str(a[0]) + ".json");
        } catch (const flx::UnsafePathError& e) {
            // Every way out without dialogue starts the countdown, or the song waits for ever.
            self->luaTrace(e.what());
            s->startCountdown();
            return Dynamic();
        }
        self->luaTrace("Trying to load dialogue: " + path);
        // With an error code is_regular_file does not throw: a path that cannot be examined counts
        // as not found and takes the way out below.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            self->luaTrace("Dialogue file not found");
            s->startCountdown();
            return Dynamic();
        }
        Dynamic file;
        try {
            file = DialogueBoxTrelk::parseDialogue(path);
        } catch (const std::exception& e) {
            self->luaTrace(e.what());
            s->startCountdown();
            return Dynamic();
        }
        // A usable file is a record with a "dialogue" array of at least one entry; anything else
        // counts as badly formatted.
        const Dynamic lines = file.isRecord() ? file.get("dialogue") : Dynamic();
        if (!lines.isArray() || lines.empty()) {
            self->luaTrace("Your dialogue file is badly formatted!");
            s->startCountdown();
            return Dynamic();
        }
        // The whole record is handed over, not just the lines tested above, and a missing second
        // argument goes on as "no value".
        s->startDialogue(file, text(a[1]));
        self->luaTrace("Successfully loaded dialogue");
        return Dynamic();
    });
    addCallback("startVideo", 1, [self](const Args& a) {
        PlayState* s = self->lePlayState;
        const std::string name = str(a[0]);
        bool found = false;
        // Tested before join(), which throws for a path it refuses; such a name is reported as not
        // found instead of raising a Lua error.
        if (flx::AssetPath::isSafe(name + ".mp4")) {
            std::error_code ec;
            found = std::filesystem::is_regular_file(flx::AssetPath::join("mods/videos", name + ".mp4"), ec);
        }
        if (found && s)
            s->videoIntro(name);
        else
            self->luaTrace("Video file not found: " + name);
        return Dynamic();
    });
    addCallback("musicFadeIn", 3, [](const Args& a) {
        flx::FlxSound* music = flx::FlxG::sound ? flx::FlxG::sound->music.get() : nullptr;
        if (!music) return Dynamic();
        // A fade on stopped music would not be heard, so it is started first. musicFadeIn(2) then
        // goes from volume 0 to 1 in two seconds.
        if (!music->playing()) music->play();
        // A fade still running would go on setting the volume against the new one.
        if (music->fadeTween) music->fadeTween->cancel();
        music->fadeIn(num(a[0]), num(a[1], 0), num(a[2], 1));
        return Dynamic();
    });
    addCallback("musicFadeOut", 2, [](const Args& a) {
        flx::FlxSound* music = flx::FlxG::sound ? flx::FlxG::sound->music.get() : nullptr;
        if (!music) return Dynamic();
        if (music->fadeTween) music->fadeTween->cancel();
        music->fadeOut(num(a[0]), num(a[1], 0));
        return Dynamic();
    });
    addCallback("debugPrint", 1, [self](const Args& a) {
        const std::string line = str(a[0]);
        // A text of 1000 bytes passes and one of 1001 raises an error, before anything is added to
        // the debug display.
        if (line.size() > MAX_DEBUG_TEXT)
            throw std::runtime_error("debugPrint: text over " + std::to_string(MAX_DEBUG_TEXT) +
                                     " characters");
        // The true skips the luaDebugMode test, so a script's own output shows even with debugging
        // off.
        self->luaTrace(line, true);
        return Dynamic();
    });
    addCallback("close", 1, [self](const Args& a) {
        // Without this test a script that calls close in every event would start a new timer each
        // time.
        if (self->gonnaClose) return Dynamic();
        if (flag(a[0])) self->luaTrace("Stopping lua script in 100ms: " + self->scriptName);
        flx::Ref<JambleLua> host(self);
        // The script goes on receiving events until the timer fires. The timer is not in
        // modchartTimers, so cancelTimer cannot reach it. If the host was stopped in the meantime,
        // the later stop() returns at once.
        flx::make<flx::FlxTimer>()->start(0.1, [host](flx::FlxTimer*) { host->stop(); });
        self->gonnaClose = true;
        return Dynamic();
    });
}

// The play state's typed groups by name, so that scripts find in them every
// member a group has (their member types are the game's, so the tables live
// here rather than with the framework's plain group).
FLX_CLASS_AS(NoteGroup, "FlxTypedGroup<Note>", flx::FlxTypedGroup<Note>, flx::FlxBasic) {
    FLX_TYPED_GROUP_MEMBERS(Note);
}
// A type registered here must also stand in the list in removeMember: without that entry,
// removeFromGroup could find and kill a member but not take it out of the group.
FLX_CLASS_AS(StrumNoteGroup, "FlxTypedGroup<StrumNote>", flx::FlxTypedGroup<StrumNote>, flx::FlxBasic) {
    FLX_TYPED_GROUP_MEMBERS(StrumNote);
}
FLX_CLASS_AS(NoteSplashGroup, "FlxTypedGroup<NoteSplash>", flx::FlxTypedGroup<NoteSplash>, flx::FlxBasic) {
    FLX_TYPED_GROUP_MEMBERS(NoteSplash);
}
FLX_CLASS_AS(BGSpriteGroup, "FlxTypedGroup<BGSprite>", flx::FlxTypedGroup<BGSprite>, flx::FlxBasic) {
    FLX_TYPED_GROUP_MEMBERS(BGSprite);
}
FLX_CLASS_AS(BackgroundDancerGroup, "FlxTypedGroup<BackgroundDancer>", flx::FlxTypedGroup<BackgroundDancer>,
             flx::FlxBasic) {
    FLX_TYPED_GROUP_MEMBERS(BackgroundDancer);
}

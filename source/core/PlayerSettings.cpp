/*
 * Keeps up to two players, each with its own Controls object, in static references that other code
 * reads directly. init creates the missing players and hands out the connected pads, and can run
 * again later; reset drops both. Code that goes through player1, such as DialogueBox::update,
 * needs init to have run first. The signals are plain listener lists, and the blocks at the end
 * open both classes to scripts.
 */
#include "core/PlayerSettings.hpp"

#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "input/FlxGamepadManager.hpp"

int PlayerSettings::numPlayers = 0;
int PlayerSettings::numAvatars = 0;
flx::Ref<PlayerSettings> PlayerSettings::player1;
flx::Ref<PlayerSettings> PlayerSettings::player2;
flx::Ref<AvatarSignal> PlayerSettings::onAvatarAdd = flx::make<AvatarSignal>();
flx::Ref<AvatarSignal> PlayerSettings::onAvatarRemove = flx::make<AvatarSignal>();

// Handles start at 1 and are not reused within a signal, even after removeAll, so 0 can mean that
// nothing was added and an old handle can't remove a newer listener.
int AvatarSignal::add(Listener listener) {
    if (!listener) return 0;
    listeners_.emplace_back(nextHandle_, std::move(listener));
    return nextHandle_++;
}

void AvatarSignal::remove(int handle) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->first == handle) {
            listeners_.erase(it);
            return;
        }
}

void AvatarSignal::removeAll() {
    listeners_.clear();
}

void AvatarSignal::dispatch(PlayerSettings* player) const {
    // A copy: a listener may add or remove listeners while it runs.
    const auto current = listeners_;
    // Since the loop runs on the copy, a listener removed during a dispatch is still called in
    // that round, and one added waits for the next.
    for (const auto& [handle, listener] : current) listener(player);
}

PlayerSettings::PlayerSettings(int id_, KeyboardScheme scheme)
    : id(id_), controls(flx::make<Controls>("player" + std::to_string(id_), scheme)) {}

void PlayerSettings::setKeyboardScheme(KeyboardScheme scheme) {
    controls->setKeyboardScheme(scheme);
}

void PlayerSettings::init() {
    if (!player1) {
        player1 = flx::make<PlayerSettings>(0, KeyboardScheme::Solo());
        ++numPlayers;
    }
    const int numGamepads = flx::FlxG::gamepads ? flx::FlxG::gamepads->numActiveGamepads() : 0;
    // A pad that is not at the expected index is skipped: a controller plugged
    // into a later slot must not stop the game.
    auto padAt = [](int index) {
        return flx::FlxG::gamepads ? flx::FlxG::gamepads->getByID(index) : nullptr;
    };
    // The count and the index are separate tests: with a single pad sitting at index 1, the count
    // is 1 but padAt(0) is null, so player 1 gets no pad and a trace is written.
    if (numGamepads >= 1) {
        if (padAt(0))
            player1->controls->addDefaultGamepad(0);
        else
            FLX_TRACE("No gamepad at index 0; skipped");
    }
    if (numGamepads >= 2) {
        if (!player2) {
            player2 = flx::make<PlayerSettings>(1, KeyboardScheme::None());
            ++numPlayers;
        }
        if (padAt(1))
            player2->controls->addDefaultGamepad(1);
        else
            FLX_TRACE("No gamepad at index 1; skipped");
    }
}

void PlayerSettings::reset() {
    player1.reset();
    player2.reset();
    numPlayers = 0;
}

FLX_CLASS(AvatarSignal, flx::Object) {
    field("numListeners", &AvatarSignal::numListeners);
    // A script function or any callable value; it is given the player.
    method("add", [](AvatarSignal& s, const flx::Dynamic& fn) {
        if (!fn.isFunction()) return 0;
        return s.add([fn](PlayerSettings* p) { fn.call({flx::Dynamic(static_cast<flx::Object*>(p))}); });
    });
    method("remove", &AvatarSignal::remove);
    method("removeAll", &AvatarSignal::removeAll);
    method("dispatch", [](AvatarSignal& s, const flx::Dynamic& player) {
        // A value that is not a PlayerSettings reaches the listeners as null.
        s.dispatch(player.isObject() ? dynamic_cast<PlayerSettings*>(player.asObject()) : nullptr);
    });
}

FLX_CLASS(PlayerSettings, flx::Object) {
    field("id", &PlayerSettings::id);
    field("controls", &PlayerSettings::controls);
    // Goes through the registry because the argument is still a script value, not a
    // KeyboardScheme.
    method("setKeyboardScheme", [](PlayerSettings& p, const flx::Dynamic& scheme) {
        // The scheme by name, as Controls takes it.
        if (p.controls) flx::Registry::getField(flx::Dynamic(p.controls), "setKeyboardScheme").call({scheme});
    });
    staticField("numPlayers", &PlayerSettings::numPlayers);
    staticField("numAvatars", &PlayerSettings::numAvatars);
    staticField("player1", &PlayerSettings::player1);
    staticField("player2", &PlayerSettings::player2);
    staticField("onAvatarAdd", &PlayerSettings::onAvatarAdd);
    staticField("onAvatarRemove", &PlayerSettings::onAvatarRemove);
    staticMethod("init", &PlayerSettings::init);
    staticMethod("reset", &PlayerSettings::reset);
}

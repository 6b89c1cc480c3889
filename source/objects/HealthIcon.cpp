/*
 * Loads a character's icon by id and can keep it beside another sprite. changeIcon() does the work
 * for both the constructor and swapOldIcon(), settling on an image before it cuts the frames and
 * registers the animation under the id.
 */
#include "objects/HealthIcon.hpp"

#include "assets/AssetPath.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"

namespace {

bool iconExists(const std::string& name) {
    return Paths::fileExists("images/" + name + ".png", flx::AssetType::IMAGE);
}

}  // namespace

HealthIcon::HealthIcon(const std::string& character, bool isPlayer_) : flx::FlxSprite(0, 0) {
    isOldIcon = character == "bf-old";
    isPlayer = isPlayer_;
    changeIcon(character);
    scrollFactor.set(0, 0);
}

void HealthIcon::swapOldIcon() {
    isOldIcon = !isOldIcon;
    // Leaving the old icon leads to "bf", whatever icon was shown before the swap.
    changeIcon(isOldIcon ? "bf-old" : "bf");
}

void HealthIcon::changeIcon(const std::string& character) {
    if (character == char_) return;
    std::string name = "icons/" + character;
    if (!flx::AssetPath::isSafe(name)) {
        // An id from content that would leave the image folders.
        FLX_TRACE("Health icon id refused: \"" << character << "\"");
        name = "icons/icon-face";
    } else if (!iconExists(name)) {
        // Second try: the id "dad" looks for icons/dad, then icons/icon-dad, then the face.
        name = "icons/icon-" + character;
        if (!iconExists(name)) name = "icons/icon-face";
    }
    loadGraphic(Paths::image(name), true, 150, 150);
    animation.add(character, {0, 1}, 0, false, isPlayer);
    animation.play(character);
    // Keeps the requested id even when the face was loaded, so asking for it again returns early.
    char_ = character;
    antialiasing = ClientPrefs::globalAntialiasing;
    // The length test comes first because size() - 6 would wrap round on a shorter id.
    if (character.size() >= 6 && character.compare(character.size() - 6, 6, "-pixel") == 0)
        antialiasing = false;
}

void HealthIcon::update(double elapsed) {
    flx::FlxSprite::update(elapsed);
    // A tracked sprite at x 100, 200 wide, puts the icon at x 310.
    if (sprTracker) setPosition(sprTracker->x + sprTracker->width + 10, sprTracker->y - 30);
}

FLX_CLASS(HealthIcon, flx::FlxSprite) {
    field("sprTracker", &HealthIcon::sprTracker);
    field("isOldIcon", &HealthIcon::isOldIcon);
    field("isPlayer", &HealthIcon::isPlayer);
    field("char", &HealthIcon::char_);
    method("swapOldIcon", &HealthIcon::swapOldIcon);
    method("changeIcon", &HealthIcon::changeIcon);
    method("getCharacter", &HealthIcon::getCharacter);
    constructor<std::string, bool>({flx::Dynamic("bf"), flx::Dynamic(false)});
}

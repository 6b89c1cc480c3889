/*
 * Runs two pages that edit one week record: a story page for characters, background, title, songs
 * and locking, and a free-play page for each song's icon and colour. Input events write straight
 * into the record, and redraw methods then read it back onto the sprites. Each page hands its
 * record to the other through the constructor, while the week's file name, the open file dialog
 * and a freshly loaded week are static and outlive either page. A load only parks its record in
 * loadedWeek; the page that is showing picks it up in its next update and clears it. The widgets
 * must exist before the redraw methods run.
 */
#include "editors/WeekEditorState.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/FlxTransitionableState.hpp"
#include "assets/AssetPath.hpp"
#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"
#include "chart/WeekData.hpp"
#include "core/ClientPrefs.hpp"
#include "core/DiscordClient.hpp"
#include "core/FlxG.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "editors/ClipboardAdd.hpp"
#include "editors/EditorFileDialog.hpp"
#include "editors/MasterEditorMenu.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/FlxMouse.hpp"
#include "platform/Desktop.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxTimer.hpp"
#include "ui/FlxUI.hpp"
#include "core/StringUtil.hpp"

// Shared by both pages: it names the title image, the saved file and the presence text. Being
// static, it survives the switch between pages, which passes only the record.
std::string WeekEditorState::weekFileName = "week1";
// Hand-over slot from the load listener to whichever page updates next. Null means that nothing is
// waiting, so a reader must clear it after use or it would reload on each frame.
WeekSpec WeekEditorState::loadedWeek;
// The dialog in progress, for loading or saving. The listeners are static too, so they work
// through this reference and not through a page.
flx::Ref<flx::FileReference> WeekEditorState::_file;

// A replaceable hook for copyColor, which skips an empty function and ignores the result.
std::function<bool(const std::string&)> WeekEditorFreeplayState::clipboardWrite = [](const std::string& text) {
    return flx::setClipboardText(text);
};

namespace {

using flx::trim;
using flx::split;
using flx::isBlank;

using flx::Dynamic;




// Works byte by byte; the cast matters because toupper is undefined for a negative char, which
// bytes above 127 can be.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A record value as an input shows it: a missing value as nothing.
std::string textOf(const Dynamic& v) {
    if (v.isNull()) return "";
    return v.isString() ? v.str() : v.asString();
}

// Builds a new list on each call, so that rows do not share one colour list: updateBG changes the
// numbers in place, and a shared list would recolour other songs as well.
Dynamic defaultColor() {
    return Dynamic::array({146, 113, 253});
}

// Sets the row layout that the rest of the code counts on: entry 0 is the name, entry 1 the icon
// and entry 2 the colour as a list of red, green and blue.
Dynamic newRow(const std::string& name) {
    return Dynamic::array({name, "dad", defaultColor()});
}

// The name of a "songs" row: entry 0 of a list; a row of another kind has none.
std::string rowName(const Dynamic& row) {
    return row.isArray() ? textOf(row.at(0)) : "";
}

// Keeps two cases apart: no list or a null entry gives nullopt, while a name the user cleared is
// stored as an empty string and comes back as one.
std::optional<std::string> characterOf(const WeekSpec& week, int i) {
    const Dynamic names = week.get("weekCharacters");
    const Dynamic name = names.isArray() ? names.at(i) : Dynamic();
    if (name.isNull()) return std::nullopt;
    return textOf(name);
}

// Looks for a plain file in the mods path first and then for a bundled asset. The callers test the
// key with AssetPath before they get here, since part of it is typed by the user or read from a
// file.
bool imageExists(const std::string& key) {
    const std::string mod = Paths::modsImages(key);
    if (!mod.empty() && flx::FileSystem::isFile(mod)) return true;
    return flx::Assets::exists(Paths::getPath("images/" + key + ".png", flx::AssetType::IMAGE),
                               flx::AssetType::IMAGE);
}

// Centres first and then shifts, so moveBy is the distance from the middle of the screen: the
// button rows use -120, 0 and 120.
flx::Ref<flx::FlxButton> centred(flx::Ref<flx::FlxButton> button, double moveBy) {
    button->screenCenter(flx::FlxAxes::X);
    button->x += moveBy;
    return button;
}

flx::Ref<flx::FlxText> caption(double x, double y, const std::string& text) {
    return flx::make<flx::FlxText>(x, y, 0, text);
}

// The shared way out for both pages. The dialog and any waiting week are static and would outlive
// the page, so they are dropped before the switch.
void leaveToEditorsMenu() {
    if (flx::FlxG::mouse) flx::FlxG::mouse->visible = false;
    WeekEditorState::forgetDialog();
    MusicBeatState::switchState(flx::make<MasterEditorMenu>());
    if (flx::FlxG::sound) flx::FlxG::sound->playMusic(Paths::music("menu_variation_0"));
}

bool escapePressed() {
    return flx::FlxG::keys && flx::FlxG::keys->justPressed(flx::FlxKey::ESCAPE);
}

// Halves go up: 2.5 gives 3 and -2.5 gives -2. The bounds are applied while the value is still a
// double, because casting one that does not fit an int is undefined.
int roundHalfUp(double v) {
    // The test below is written as a negation because a comparison with NaN is false, so NaN takes
    // the return of 0 along with values below -1e9. Large values, infinity included, end as 1e9.
    const double r = std::floor(v + 0.5);
    if (!(r >= -1e9)) return 0;  // NaN and the absurd
    return static_cast<int>(std::min(r, 1e9));
}

}  // namespace

// ---------------------------------------------------------------- story page

WeekEditorState::WeekEditorState(const WeekSpec& given) {
    // Starts from a template week, which stays in use when the argument is not a record. Only in
    // that case does the file name go back to "week1"; a page opened with a record keeps the
    // current name.
    weekFile = WeekData::createWeekFile();
    if (given.isRecord())
        weekFile = given;
    else
        weekFileName = "week1";
}

// Builds the sprites in drawing order, later ones over earlier ones, then the editor box, then
// fills everything from the record. The order is binding: addWeekUI already calls reloadWeekThing,
// which needs weekThing, lock and missingFileText, and reloadAllShit needs the inputs and
// checkboxes.
void WeekEditorState::create() {
    const double W = flx::FlxG::width;

    txtWeekTitle = flx::make<flx::FlxText>(W * 0.7, 10, 0, "", 32);
    txtWeekTitle->setFormat("VCR OSD Mono", 32, flx::FlxColors::WHITE, flx::FlxTextAlign::RIGHT);
    txtWeekTitle->alpha = 0.7;

    const flx::Ref<flx::FlxAtlasFrames> ui_tex = Paths::getSparrowAtlas("campaign_menu_UI_assets");
    auto bgYellow = flx::make<flx::FlxSprite>(0, 56);
    bgYellow->makeGraphic(static_cast<int>(W), 386, 0xFFF9CF51);
    bgSprite = flx::make<flx::FlxSprite>(0, 56);
    bgSprite->antialiasing = ClientPrefs::globalAntialiasing;

    // A typed name that would leave images/ names no title: reloadWeekThing shows the note.
    const bool titleNameSafe = flx::AssetPath::isSafe("storymenu/" + weekFileName);
    weekThing = flx::make<MenuItem>(0, bgSprite->y + 396, titleNameSafe ? weekFileName : std::string());
    weekThing->y += weekThing->height + 20;
    weekThing->antialiasing = ClientPrefs::globalAntialiasing;
    add(weekThing);

    auto blackBarThingie = flx::make<flx::FlxSprite>();
    blackBarThingie->makeGraphic(static_cast<int>(W), 56, 0xFF000000);
    add(blackBarThingie);

    // Created early but added only after the yellow band and the background, so that the
    // characters are drawn in front of both.
    grpWeekCharacters = flx::make<flx::FlxTypedGroup<MenuCharacter>>();

    lock = flx::make<flx::FlxSprite>();
    lock->setFrames(ui_tex);
    lock->animation.addByPrefix("lock", "lock");
    lock->animation.play("lock");
    lock->antialiasing = ClientPrefs::globalAntialiasing;
    add(lock);

    missingFileText = flx::make<flx::FlxText>(0, 0, W, "");
    missingFileText->setFormat(Paths::font("vcr.ttf"), 24, flx::FlxColors::WHITE, flx::FlxTextAlign::CENTER,
                               flx::FlxTextBorderStyle::OUTLINE, 0xFF000000);
    missingFileText->setBorderSize(2);
    missingFileText->visible = false;
    add(missingFileText);

    for (int i = 0; i < 3; ++i) {
        // Spaces the characters a quarter of the screen apart: at a width of 1280 they stand at x
        // 170, 490 and 810.
        auto weekCharacterThing = flx::make<MenuCharacter>(W * 0.25 * (1 + i) - 150, characterOf(weekFile, i));
        weekCharacterThing->y += 70;
        grpWeekCharacters->add(weekCharacterThing);
    }

    // The plain band lies under bgSprite at the same height, so it is what shows when reloadBG
    // hides the background.
    add(bgYellow);
    add(bgSprite);
    add(grpWeekCharacters);

    auto tracksSprite = flx::make<flx::FlxSprite>(W * 0.07, bgSprite->y + 435);
    tracksSprite->loadGraphic(Paths::image("Menu_Tracks"));
    tracksSprite->antialiasing = ClientPrefs::globalAntialiasing;
    add(tracksSprite);

    txtTracklist = flx::make<flx::FlxText>(W * 0.05, tracksSprite->y + 60, 0, "", 32);
    txtTracklist->setAlignment(flx::FlxTextAlign::CENTER);
    txtTracklist->setFont(Paths::font("vcr.ttf"));
    txtTracklist->color = 0xFFE55777;
    add(txtTracklist);
    add(txtWeekTitle);

    addEditorBox();
    reloadAllShit();

    if (flx::FlxG::mouse) flx::FlxG::mouse->visible = true;
    MusicBeatState::create();
}

void WeekEditorState::addEditorBox() {
    UI_box = flx::make<flx::FlxUITabMenu>(nullptr, std::vector<flx::Ref<flx::FlxUIButton>>{},
                                          std::vector<flx::FlxUITabDef>{{"Week", "Week"}, {"Lock", "Lock"}},
                                          flx::FlxPoint(), true);
    UI_box->resize(250, 375);
    UI_box->x = flx::FlxG::width - 250;
    UI_box->y = flx::FlxG::height - 375;
    UI_box->scrollFactor.set(0, 0);
    addWeekUI();
    addLockUI();
    // The tab is chosen by name after both groups have been added, so "Week" must match the name
    // given to its group in addWeekUI.
    UI_box->set_selected_tab_id("Week");
    add(UI_box);

    add(centred(flx::make<flx::FlxButton>(0, 650, "Load Week", [] { loadWeek(); }), -120));
    // Passes the edited record on, so changes made here carry over to the free-play page without
    // being saved first.
    add(centred(flx::make<flx::FlxButton>(0, 650, "Freeplay",
                                          [this] {
                                              MusicBeatState::switchState(
                                                  flx::make<WeekEditorFreeplayState>(weekFile));
                                          }),
                0));
    add(centred(flx::make<flx::FlxButton>(0, 650, "Save Week", [this] { saveWeek(weekFile); }), 120));
}

void WeekEditorState::addWeekUI() {
    auto tab_group = flx::make<flx::FlxUI>(Dynamic(), UI_box.get());
    tab_group->name = "Week";

    // Makes an input and also enters it in blockPressWhileTypingOn. An input left out of that list
    // would not be known to the typing guard, and Escape pressed in it could leave the editor.
    auto input = [this](double x, double y, double width) {
        auto in = flx::make<flx::FlxUIInputText>(x, y, width, "", 8);
        blockPressWhileTypingOn.push_back(in);
        return in;
    };
    songsInputText = input(10, 30, 200);
    opponentInputText = input(10, songsInputText->y + 40, 70);
    boyfriendInputText = input(opponentInputText->x + 75, opponentInputText->y, 70);
    girlfriendInputText = input(boyfriendInputText->x + 75, opponentInputText->y, 70);
    backgroundInputText = input(10, opponentInputText->y + 40, 120);
    displayNameInputText = input(10, backgroundInputText->y + 60, 200);
    weekNameInputText = input(10, displayNameInputText->y + 60, 150);
    weekFileInputText = input(10, weekNameInputText->y + 40, 100);
    // Needs weekFileInputText, whose text it reads. The input is still empty here, so this call
    // shows the missing-file note until reloadAllShit fills in the name and runs it again.
    reloadWeekThing();

    hideCheckbox = flx::make<flx::FlxUICheckBox>(10, weekFileInputText->y + 40, "", "",
                                                 "Hide Week from Story Mode?", 100);
    // Writes the record directly; a checkbox does not pass through getEvent, which handles only
    // text inputs.
    hideCheckbox->callback = [this] { weekFile.set("hideStoryMode", hideCheckbox->checked()); };

    tab_group->add(caption(10, songsInputText->y - 18, "Songs:"));
    tab_group->add(caption(10, opponentInputText->y - 18, "Characters:"));
    tab_group->add(caption(10, backgroundInputText->y - 18, "Background Asset:"));
    tab_group->add(caption(10, displayNameInputText->y - 18, "Display Name:"));
    tab_group->add(caption(10, weekNameInputText->y - 18, "Week Name:"));
    tab_group->add(caption(10, weekFileInputText->y - 18, "Week File:"));
    for (const auto& in : {songsInputText, opponentInputText, boyfriendInputText, girlfriendInputText,
                           backgroundInputText, displayNameInputText, weekNameInputText, weekFileInputText})
        tab_group->add(in);
    tab_group->add(hideCheckbox);
    UI_box->addGroup(tab_group);
}

void WeekEditorState::addLockUI() {
    auto tab_group = flx::make<flx::FlxUI>(Dynamic(), UI_box.get());
    tab_group->name = "Lock";

    lockedCheckbox = flx::make<flx::FlxUICheckBox>(10, 30, "", "", "Week starts Locked", 100);
    // The box asks the opposite of what the record stores: ticked means startUnlocked is false.
    // The lock sprite follows at once, without a full reload.
    lockedCheckbox->callback = [this] {
        weekFile.set("startUnlocked", !lockedCheckbox->checked());
        lock->visible = lockedCheckbox->checked();
    };

    weekBeforeInputText = flx::make<flx::FlxUIInputText>(10, lockedCheckbox->y + 55, 100, "", 8);
    blockPressWhileTypingOn.push_back(weekBeforeInputText);

    tab_group->add(caption(10, weekBeforeInputText->y - 28,
                           "Week File name of the Week you have\nto finish for Unlocking:"));
    tab_group->add(weekBeforeInputText);
    tab_group->add(lockedCheckbox);
    UI_box->addGroup(tab_group);
}

// Takes over a loaded week before anything else, so the rest of the frame already works on the new
// record. Escape leaves only if the typing guard reports that no input is using the keys.
void WeekEditorState::update(double elapsed) {
    if (!loadedWeek.isNull()) {
        // The record is copied out before the slot is cleared, so the load is applied exactly
        // once.
        weekFile = loadedWeek;
        loadedWeek = Dynamic();
        reloadAllShit();
    }

    if (!EditorTypingGuard::run(blockPressWhileTypingOn, this, false) && escapePressed()) leaveToEditorsMenu();

    MusicBeatState::update(elapsed);

    // Done after the base update, so that the lock and the note follow any move weekThing made
    // during this frame. The note sits 36 pixels lower than the title.
    lock->y = weekThing->y;
    missingFileText->y = weekThing->y + 36;
}

// Finds the changed input by comparing pointers, stores its trimmed text in the record and redraws
// only what depends on it. The week file name is the exception: it goes into the static
// weekFileName, as it is not part of the record.
void WeekEditorState::getEvent(const std::string& name, flx::FlxBasic* sender, const Dynamic&,
                               const std::vector<Dynamic>&) {
    if (name != flx::FlxUIInputText::CHANGE_EVENT) return;
    auto* input = dynamic_cast<flx::FlxUIInputText*>(sender);
    if (!input) return;

    if (input == weekFileInputText.get()) {
        weekFileName = trim(input->text());
        reloadWeekThing();
    } else if (input == opponentInputText.get() || input == boyfriendInputText.get() ||
               input == girlfriendInputText.get()) {
        // The list is put into the record first and filled afterwards, so this relies on a copied
        // Dynamic still referring to the same array. applySongList and updateBG rely on the same
        // thing.
        Dynamic names = weekFile.get("weekCharacters");
        if (!names.isArray()) {
            names = Dynamic::array();
            weekFile.set("weekCharacters", names);
        }
        // Writes the three names whichever input changed, so a newly made list gets its entries in
        // the fixed order opponent, boyfriend, girlfriend.
        names.setAt(0, trim(opponentInputText->text()));
        names.setAt(1, trim(boyfriendInputText->text()));
        names.setAt(2, trim(girlfriendInputText->text()));
        updateText();
    } else if (input == backgroundInputText.get()) {
        weekFile.set("weekBackground", trim(input->text()));
        reloadBG();
    } else if (input == displayNameInputText.get()) {
        weekFile.set("storyName", trim(input->text()));
        updateText();
    } else if (input == weekNameInputText.get()) {
        weekFile.set("weekName", trim(input->text()));
    } else if (input == songsInputText.get()) {
        applySongList(weekFile, input->text());
        updateText();
    } else if (input == weekBeforeInputText.get()) {
        weekFile.set("weekBefore", trim(input->text()));
    }
}

// Decides whether an existing row's icon must be replaced by "dad": yes if it is missing or if its
// text begins with a non-zero whole number. So "12", "-3x" and "007" give true, while "bf2", "0"
// and an empty text give false.
bool WeekEditorState::iconNeedsReset(const Dynamic& icon) {
    if (icon.isNull()) return true;
    const std::string text = textOf(icon);
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    // At most one sign is skipped; a second one ends the number before it has begun, so "--5"
    // gives false.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // The digits read up to the first other character; any of them but 0 makes it non-zero.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        if (text[i] != '0') return true;
    return false;
}

// Fits the "songs" list to a comma-separated text. Rows are matched by position and not by name:
// changing "a, b" to "new, a, b" gives the first row the name "new" with the icon and colour a
// had, and appends a default row named "b".
void WeekEditorState::applySongList(WeekSpec& week, const std::string& text) {
    std::vector<std::string> names = split(trim(text), ',');
    for (std::string& n : names) n = trim(n);

    // Surplus rows are cut from the end first, so the loop after that only has to rename rows or
    // append them.
    Dynamic songs = week.get("songs");
    if (!songs.isArray()) {
        songs = Dynamic::array();
        week.set("songs", songs);
    }
    while (songs.size() > static_cast<int>(names.size())) songs.removeAt(songs.size() - 1);

    for (std::size_t k = 0; k < names.size(); ++k) {
        const int i = static_cast<int>(k);
        if (i >= songs.size()) {
            songs.push(newRow(names[k]));
            continue;
        }
        // Changes the row in place, so its icon and colour survive a rename. A row that is not a
        // list has nothing to keep and is replaced by a new one.
        Dynamic row = songs.at(i);
        if (!row.isArray()) {
            songs.setAt(i, newRow(names[k]));
            continue;
        }
        row.setAt(0, names[k]);
        // Icon and colour are reset together, so a row that gets the default icon also loses its
        // old colour.
        if (iconNeedsReset(row.at(1))) {
            row.setAt(1, "dad");
            row.setAt(2, defaultColor());
        }
    }
}

// Copies the whole record into the widgets and then redraws. It must run whenever weekFile is
// replaced as a whole, as in create and after a load.
void WeekEditorState::reloadAllShit() {
    std::string songList;
    const Dynamic songs = weekFile.get("songs");
    for (int i = 0; i < songs.size() && songs.isArray(); ++i) {
        if (i > 0) songList += ", ";
        songList += rowName(songs.at(i));
    }
    songsInputText->setText(songList);

    backgroundInputText->setText(textOf(weekFile.get("weekBackground")));
    displayNameInputText->setText(textOf(weekFile.get("storyName")));
    weekNameInputText->setText(textOf(weekFile.get("weekName")));
    // Has to come before reloadWeekThing, which takes the name from this input and not from
    // weekFileName.
    weekFileInputText->setText(weekFileName);
    const Dynamic names = weekFile.get("weekCharacters");
    opponentInputText->setText(textOf(names.at(0)));
    boyfriendInputText->setText(textOf(names.at(1)));
    girlfriendInputText->setText(textOf(names.at(2)));

    hideCheckbox->setChecked(weekFile.get("hideStoryMode").asBool());
    weekBeforeInputText->setText(textOf(weekFile.get("weekBefore")));
    // Inverted, to match the checkbox callback in addLockUI. The lock sprite is then set here and
    // not left to that callback.
    lockedCheckbox->setChecked(!weekFile.get("startUnlocked").asBool());
    lock->visible = lockedCheckbox->checked();

    reloadBG();
    reloadWeekThing();
    updateText();
}

// Shows the background only if the record holds a non-empty string, the key passes AssetPath and
// the image exists. Otherwise the sprite is hidden; only a refused key is traced, so an ordinary
// missing image stays quiet while the user is typing.
void WeekEditorState::reloadBG() {
    bgSprite->visible = true;
    const Dynamic background = weekFile.get("weekBackground");
    const std::string name = background.isString() ? background.str() : "";
    const std::string key = "menubackgrounds/menu_" + name;
    if (!name.empty()) {
        if (const auto why = flx::AssetPath::problem(key)) {
            FLX_TRACE("Background \"" << name << "\" refused: " << *why);
        } else if (imageExists(key)) {
            bgSprite->loadGraphic(Paths::image(key));
            return;
        }
    }
    bgSprite->visible = false;
}

// Shows either the title image or the missing-file note, never both. An empty name, a refused path
// and an absent image all end in the note.
void WeekEditorState::reloadWeekThing() {
    weekThing->visible = true;
    missingFileText->visible = false;
    const std::string name = trim(weekFileInputText->text());
    const std::string key = "storymenu/" + name;

    if (!name.empty() && flx::AssetPath::isSafe(key) && imageExists(key)) {
        weekThing->loadGraphic(Paths::image(key));
    } else {
        weekThing->visible = false;
        missingFileText->visible = true;
        missingFileText->setText("MISSING FILE: images/storymenu/" + name + ".png");
    }
    // Runs in both cases. A hidden title keeps its last graphic, and the lock is then placed by
    // that width.
    recalculateStuffPosition();
    DiscordClient::changePresence("Week Editor", "Editting: " + weekFileName);
}

// The title must be centred first, because the lock stands 10 pixels to the right of its edge.
void WeekEditorState::recalculateStuffPosition() {
    weekThing->screenCenter(flx::FlxAxes::X);
    lock->x = weekThing->x + weekThing->width + 10;
}

// Redraws what comes from names in the record: the characters, the track list and the title.
// Callers change the record first, as nothing is read from the inputs here.
void WeekEditorState::updateText() {
    for (int i = 0; i < grpWeekCharacters->length() && i < 3; ++i)
        if (grpWeekCharacters->members[i]) grpWeekCharacters->members[i]->changeCharacter(characterOf(weekFile, i));

    std::string text;
    const Dynamic songs = weekFile.get("songs");
    for (int i = 0; i < songs.size() && songs.isArray(); ++i) text += rowName(songs.at(i)) + "\n";
    txtTracklist->setText(upper(text));
    // Centred and then moved left by 35% of the screen, so the middle of the list lies at 15% of
    // the width: 192 on a screen 1280 wide. It is repeated on each change because the text's width
    // changes.
    txtTracklist->screenCenter(flx::FlxAxes::X);
    txtTracklist->x -= flx::FlxG::width * 0.35;

    txtWeekTitle->setText(upper(textOf(weekFile.get("storyName"))));
    // Measured after the new text is set, which keeps the right edge 10 pixels from the side of
    // the screen for a title of any length.
    txtWeekTitle->x = flx::FlxG::width - (txtWeekTitle->width + 10);
}

// ---------------------------------------------------------------- files

void WeekEditorState::loadWeek() {
    EditorFileDialog::load(_file, nullptr, onLoadComplete, onLoadCancel, onLoadError);
}

// Reads the chosen file and, if it is accepted as a week, leaves it in loadedWeek for the next
// update. A cancelled path, a read failure, an empty file, bad JSON or a refused record all return
// before weekFileName changes, so name and record stay a pair.
void WeekEditorState::onLoadComplete(const flx::FileReference::Event&) {
    if (!_file) return;
    // A local reference keeps the file alive after _file is cleared, since its path and name are
    // still needed further down.
    const flx::Ref<flx::FileReference> file = _file;
    for (const char* type :
         {flx::FileReference::SELECT, flx::FileReference::CANCEL, flx::FileReference::IO_ERROR})
        file->removeEventListeners(type);

    // Cleared before the early returns, so a load that fails cannot leave an older week waiting.
    loadedWeek = Dynamic();
    _file = nullptr;
    if (file->path.empty()) return;
    const std::optional<std::string> text = flx::FileSystem::getContent(file->path);
    if (!text) {
        FLX_TRACE("Could not read the file " << file->path);
        showMessage("Could not read the file " + file->path);
        return;
    }
    if (text->empty()) return;
    Dynamic record;
    try {
        record = flx::Json::parse(*text, file->path);
    } catch (const flx::JsonError& e) {
        // The week being edited stays as it was.
        FLX_TRACE("Could not load the week: " << e.what());
        showMessage(std::string("Could not load the week: ") + e.what());
        return;
    }
    if (!EditorFileDialog::acceptsWeek(record)) return;
    EditorFileDialog::traceLoaded(*file);
    // The name is set together with the record, because reloadAllShit shows weekFileName when the
    // page picks up the new week.
    weekFileName = EditorFileDialog::loadedName(*file);
    loadedWeek = record;
}

void WeekEditorState::onLoadCancel(const flx::FileReference::Event&) {
    EditorFileDialog::endLoad(_file);
    FLX_TRACE("Cancelled file loading.");
}

void WeekEditorState::onLoadError(const flx::FileReference::Event&) {
    EditorFileDialog::endLoad(_file);
    FLX_TRACE("Problem loading file");
}

// Turns the record into text at once, so edits made while the dialog is open do not reach the
// file. Both pages save through here and share the same file name.
void WeekEditorState::saveWeek(const WeekSpec& week) {
    const std::string data = flx::Json::stringifyPretty(week);
    EditorFileDialog::save(_file, data, EditorFileDialog::weekFileName(weekFileName), nullptr, onSaveComplete,
                           onSaveCancel, onSaveError);
}

void WeekEditorState::onSaveComplete(const flx::FileReference::Event&) {
    EditorFileDialog::endSave(_file);
}

void WeekEditorState::onSaveCancel(const flx::FileReference::Event&) {
    EditorFileDialog::endSave(_file);
}

void WeekEditorState::onSaveError(const flx::FileReference::Event& event) {
    EditorFileDialog::endSave(_file);
    // The error goes to the page showing now, which need not be the one that opened the dialog.
    // With no page at all it is only traced.
    if (flx::FlxState* page = flx::FlxG::state())
        EditorFileDialog::reportSaveError(*page, event);
    else
        FLX_TRACE("Could not save the file: " << event.text);
}

// Also clears the waiting week, which the next editor page would otherwise load over its own
// record in its first update.
void WeekEditorState::forgetDialog() {
    _file = nullptr;  // a reference let go ends its dialog
    loadedWeek = Dynamic();
}

// Puts a red note at the bottom of the current page for five seconds, and does nothing when there
// is no page.
void WeekEditorState::showMessage(const std::string& text) {
    flx::FlxState* page = flx::FlxG::state();
    if (!page) return;
    auto message = flx::make<flx::FlxText>(20, 0, flx::FlxG::width - 40, text, 16);
    message->setFormat(Paths::font("vcr.ttf"), 16, 0xFFFF5050, flx::FlxTextAlign::CENTER,
                       flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
    message->scrollFactor.set(0, 0);
    // The height is known only after the font and the wrapped text are set, so a message of
    // several lines grows upwards from 20 pixels above the bottom.
    message->y = flx::FlxG::height - message->height - 20;
    page->add(message);
    // The timer's function holds both page and message, so they stay valid even if the user
    // switches pages before the five seconds are over.
    flx::Ref<flx::FlxState> owner(page);
    flx::make<flx::FlxTimer>()->start(5, [owner, message](flx::FlxTimer*) {
        owner->remove(message);
        message->destroy();
    });
}

// ---------------------------------------------------------------- free-play page

WeekEditorFreeplayState::WeekEditorFreeplayState(const WeekSpec& given) {
    // Unlike the story page, this leaves weekFileName alone when no record is given.
    weekFile = WeekData::createWeekFile();
    if (given.isRecord()) weekFile = given;
}

// Gives the selected song's row, or null if there is no song list or the row is not a list.
// Callers test isArray and then write into the result, which changes the record itself.
Dynamic WeekEditorFreeplayState::selectedRow() const {
    const Dynamic songs = weekFile.get("songs");
    const Dynamic row = songs.isArray() ? songs.at(curSelected) : Dynamic();
    return row.isArray() ? row : Dynamic();
}

// Makes one text and one icon for each entry of "songs", even for a row that is not a list. That
// keeps the indexes of grpSongs, iconArray and the record equal, which curSelected depends on.
void WeekEditorFreeplayState::create() {
    bg = flx::make<flx::FlxSprite>();
    bg->loadGraphic(Paths::image("menuDesat"));
    bg->antialiasing = ClientPrefs::globalAntialiasing;
    bg->color = flx::FlxColors::WHITE;
    add(bg);

    grpSongs = flx::make<flx::FlxTypedGroup<Alphabet>>();
    add(grpSongs);

    const Dynamic songs = weekFile.get("songs");
    for (int i = 0; i < songs.size() && songs.isArray(); ++i) {
        const Dynamic row = songs.at(i);
        auto songText = flx::make<Alphabet>(0, 70.0 * i + 30, rowName(row), true, false);
        songText->isMenuItem = true;
        songText->targetY = i;
        grpSongs->add(songText);

        auto icon = flx::make<HealthIcon>(row.isArray() ? textOf(row.at(1)) : "");
        icon->sprTracker = songText;
        iconArray.push_back(icon);
        add(icon);
    }

    addEditorBox();
    // Must follow addEditorBox, because it fills the icon input and the colour steppers. With no
    // change given it only shows the first song.
    changeSelection();
    MusicBeatState::create();
}

void WeekEditorFreeplayState::addEditorBox() {
    UI_box = flx::make<flx::FlxUITabMenu>(nullptr, std::vector<flx::Ref<flx::FlxUIButton>>{},
                                          std::vector<flx::FlxUITabDef>{{"Freeplay", "Freeplay"}},
                                          flx::FlxPoint(), true);
    UI_box->resize(250, 200);
    UI_box->x = flx::FlxG::width - 250 - 100;
    // Leaves 60 pixels under the box: on a screen 720 high it ends at 660, just above the dark bar
    // that starts at 670.
    UI_box->y = flx::FlxG::height - 200 - 60;
    UI_box->scrollFactor.set(0, 0);
    addFreeplayUI();
    UI_box->set_selected_tab_id("Freeplay");
    add(UI_box);

    auto blackBlack = flx::make<flx::FlxSprite>(0, 670);
    blackBlack->makeGraphic(flx::FlxG::width, 50, 0xFF000000);
    blackBlack->alpha = 0.6;
    add(blackBlack);

    add(centred(flx::make<flx::FlxButton>(0, 685, "Load Week", [] { WeekEditorState::loadWeek(); }), -120));
    add(centred(flx::make<flx::FlxButton>(0, 685, "Story Mode",
                                          [this] {
                                              // Hands the edited record back, so the story page
                                              // shows this page's changes and keeps the file name.
                                              MusicBeatState::switchState(flx::make<WeekEditorState>(weekFile));
                                          }),
                0));
    add(centred(flx::make<flx::FlxButton>(0, 685, "Save Week", [this] { WeekEditorState::saveWeek(weekFile); }),
                120));
}

void WeekEditorFreeplayState::addFreeplayUI() {
    auto tab_group = flx::make<flx::FlxUI>(Dynamic(), UI_box.get());
    tab_group->name = "Freeplay";

    // The steppers move in steps of 20 between 0 and 255, without decimals. changeSelection
    // replaces the starting 255.
    bgColorStepperR = flx::make<flx::FlxUINumericStepper>(10, 40, 20, 255, 0, 255, 0);
    bgColorStepperG = flx::make<flx::FlxUINumericStepper>(80, 40, 20, 255, 0, 255, 0);
    bgColorStepperB = flx::make<flx::FlxUINumericStepper>(150, 40, 20, 255, 0, 255, 0);

    auto copyButton = flx::make<flx::FlxButton>(10, bgColorStepperR->y + 25, "Copy Color", [this] { copyColor(); });
    auto pasteButton = flx::make<flx::FlxButton>(140, copyButton->y, "Paste Color", [this] { pasteColor(); });

    iconInputText = flx::make<flx::FlxUIInputText>(10, bgColorStepperR->y + 70, 100, "", 8);

    hideCheckbox = flx::make<flx::FlxUICheckBox>(10, iconInputText->y + 30, "", "", "Hide Week from Freeplay?", 100);
    // Filled before the callback is attached, so this cannot write to the record. No later refresh
    // is needed, since a loaded week gets a new page.
    hideCheckbox->setChecked(weekFile.get("hideFreeplay").asBool());
    hideCheckbox->callback = [this] { weekFile.set("hideFreeplay", hideCheckbox->checked()); };

    tab_group->add(caption(10, bgColorStepperR->y - 18, "Selected background Color R/G/B:"));
    tab_group->add(caption(10, iconInputText->y - 18, "Selected icon:"));
    tab_group->add(bgColorStepperR);
    tab_group->add(bgColorStepperG);
    tab_group->add(bgColorStepperB);
    tab_group->add(copyButton);
    tab_group->add(pasteButton);
    tab_group->add(iconInputText);
    tab_group->add(hideCheckbox);
    UI_box->addGroup(tab_group);
}

// A loaded week replaces the whole page instead of refilling it, because the texts and icons are
// built only in create. While an icon name is being typed, both Escape and the up and down
// controls are ignored.
void WeekEditorFreeplayState::update(double elapsed) {
    if (!WeekEditorState::loadedWeek.isNull()) {
        MusicBeatState::update(elapsed);
        // Both transitions are skipped, so the swap looks like a reload in place.
        flx::FlxTransitionableState::skipNextTransIn = true;
        flx::FlxTransitionableState::skipNextTransOut = true;
        MusicBeatState::switchState(flx::make<WeekEditorFreeplayState>(WeekEditorState::loadedWeek));
        // Cleared only after the new page has taken the record, and needed because that page would
        // otherwise replace itself again in its own first update.
        WeekEditorState::loadedWeek = Dynamic();
        return;
    }

    if (!EditorTypingGuard::run({iconInputText}, this, false)) {
        if (escapePressed()) leaveToEditorsMenu();
        if (Controls* c = controls()) {
            if (c->get_UI_UP_P()) changeSelection(-1);
            if (c->get_UI_DOWN_P()) changeSelection(1);
        }
    }
    MusicBeatState::update(elapsed);
}

// Moves the selection with wrap-around and loads the selected row into the controls. A change of 0
// refreshes the page without moving.
void WeekEditorFreeplayState::changeSelection(int change) {
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("scrollMenu"), 0.4);

    const int count = grpSongs->length();
    // With three songs, going up from 0 gives -1 and then 2, and going down from 2 gives 3 and
    // then 0. With no songs, going up leaves -1 after the first two checks, which the third turns
    // into 0.
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;
    if (curSelected < 0) curSelected = 0;  // a week without songs selects nothing

    for (const auto& icon : iconArray) icon->alpha = 0.6;
    if (curSelected < static_cast<int>(iconArray.size())) iconArray[static_cast<std::size_t>(curSelected)]->alpha = 1;

    for (int i = 0; i < count; ++i) {
        const auto& item = grpSongs->members[static_cast<std::size_t>(i)];
        if (!item) continue;
        // The distance in rows from the selected song: with song 2 selected, song 0 gets -2. Zero
        // therefore marks the selected one, which the next line draws at full strength.
        item->targetY = i - curSelected;
        item->alpha = item->targetY == 0 ? 1 : 0.6;
    }

    const Dynamic row = selectedRow();
    if (count > 0) FLX_TRACE(weekFile.get("songs").at(curSelected));
    iconInputText->setText(row.isArray() ? textOf(row.at(1)) : "");

    // A row without a three-number colour shows free play's default and is
    // left as it is until the user sets a colour.
    const Dynamic colour = row.at(2);
    const bool hasColour = colour.isArray() && colour.size() >= 3;
    const Dynamic shown = hasColour ? colour : defaultColor();
    bgColorStepperR->setValue(roundHalfUp(shown.at(0).asFloat()));
    bgColorStepperG->setValue(roundHalfUp(shown.at(1).asFloat()));
    bgColorStepperB->setValue(roundHalfUp(shown.at(2).asFloat()));
    // updateBG also writes the numbers into the row, so it runs only if the row had a colour
    // already. The other branch just paints: 146, 113, 253 becomes 0xFF9271FD.
    if (hasColour)
        updateBG();
    else
        bg->color = 0xFF000000u | (static_cast<flx::FlxColor>(bgColorStepperR->value()) << 16) |
                    (static_cast<flx::FlxColor>(bgColorStepperG->value()) << 8) |
                    static_cast<flx::FlxColor>(bgColorStepperB->value());
}

// Takes the colour from the steppers, stores it in the selected row and paints the background. A
// row without a colour list gets one here; with no usable row, only the background changes.
void WeekEditorFreeplayState::updateBG() {
    const int r = roundHalfUp(bgColorStepperR->value());
    const int g = roundHalfUp(bgColorStepperG->value());
    const int b = roundHalfUp(bgColorStepperB->value());
    Dynamic row = selectedRow();
    if (row.isArray()) {
        Dynamic colour = row.at(2);
        if (!colour.isArray()) {
            colour = Dynamic::array();
            row.setAt(2, colour);
        }
        colour.setAt(0, r);
        colour.setAt(1, g);
        colour.setAt(2, b);
    }
    // The clamp keeps each number within its own byte. Without it, a blue of 256 would carry over
    // into green in the sum below.
    auto byte = [](int v) { return static_cast<flx::FlxColor>(std::clamp(v, 0, 255)); };
    bg->color = 0xFF000000u + byte(r) * 65536 + byte(g) * 256 + byte(b);
}

// The page has a single text input, so any input's change is taken as the icon's. The name is
// stored as typed, without trimming, and the icon beside the song changes with each edit.
void WeekEditorFreeplayState::getEvent(const std::string& name, flx::FlxBasic* sender, const Dynamic&,
                                       const std::vector<Dynamic>&) {
    if (name == flx::FlxUIInputText::CHANGE_EVENT && dynamic_cast<flx::FlxUIInputText*>(sender)) {
        Dynamic row = selectedRow();
        if (!row.isArray()) return;
        row.setAt(1, iconInputText->text());
        if (curSelected < static_cast<int>(iconArray.size()))
            iconArray[static_cast<std::size_t>(curSelected)]->changeIcon(iconInputText->text());
    } else if (name == flx::FlxUINumericStepper::CHANGE_EVENT) {
        // Checks the sender so that only the three colour steppers trigger a repaint.
        if (sender == bgColorStepperR.get() || sender == bgColorStepperG.get() || sender == bgColorStepperB.get())
            updateBG();
    }
}

// Reads the painted background and not the row, so the default colour shown for a song without one
// can be copied too. The text, such as "146,113,253", is a form that parsePastedColor reads back.
void WeekEditorFreeplayState::copyColor() {
    const flx::FlxColor c = bg->color;
    const std::string text = std::to_string((c >> 16) & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," +
                             std::to_string(c & 0xFF);
    if (clipboardWrite) clipboardWrite(text);
}

// Gives one number from 0 to 255 for each comma-separated piece: "0x1F, 300, -12abc" becomes 31,
// 255 and 12. Reading stops at the first character that is not a digit, so a piece such as "#ff"
// counts as 0 and is not left out.
std::vector<int> WeekEditorFreeplayState::parsePastedColor(const std::string& text) {
    std::vector<int> out;
    for (const std::string& piece : split(trim(text), ',')) {
        std::size_t i = 0;
        while (i < piece.size() && isBlank(piece[i])) ++i;
        // A sign is read and dropped: a negative number counts by its size.
        if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) ++i;
        int base = 10;
        // The prefix needs both characters, so a lone "0" stays decimal. A bare "0x" has no digits
        // after it and gives 0.
        if (i + 1 < piece.size() && piece[i] == '0' && (piece[i + 1] == 'x' || piece[i + 1] == 'X')) {
            base = 16;
            i += 2;
        }
        // Anything past 255 ends as 255, so the count stops growing there.
        long long v = 0;
        for (; i < piece.size(); ++i) {
            const int c = static_cast<unsigned char>(piece[i]);
            int digit;
            if (std::isdigit(c))
                digit = c - '0';
            else if (base == 16 && std::isxdigit(c))
                digit = std::tolower(c) - 'a' + 10;
            else
                break;
            // The cap is applied at every digit, so a very long number cannot overflow; once at
            // 1000 the count stays there and ends as 255.
            v = std::min<long long>(v * base + digit, 1000);
        }
        out.push_back(static_cast<int>(std::min<long long>(v, 255)));
    }
    return out;
}

// Fewer than three numbers change nothing, and numbers past the third are ignored. Setting the
// steppers is not relied on to store the colour, so updateBG is called directly.
void WeekEditorFreeplayState::pasteColor() {
    const std::optional<std::string> clip = editorClipboardText ? editorClipboardText() : std::nullopt;
    if (!clip) return;
    const std::vector<int> numbers = parsePastedColor(*clip);
    if (numbers.size() < 3) return;
    bgColorStepperR->setValue(numbers[0]);
    bgColorStepperG->setValue(numbers[1]);
    bgColorStepperB->setValue(numbers[2]);
    updateBG();
}

// Makes the listed members reachable by name, so a renamed member needs its entry changed here
// too. The constructor's null default is not a record, so a page made without an argument starts
// from the template week and resets the file name.
FLX_CLASS(WeekEditorState, MusicBeatState) {
    field("txtWeekTitle", &WeekEditorState::txtWeekTitle);
    field("bgSprite", &WeekEditorState::bgSprite);
    field("lock", &WeekEditorState::lock);
    field("txtTracklist", &WeekEditorState::txtTracklist);
    field("grpWeekCharacters", &WeekEditorState::grpWeekCharacters);
    field("weekThing", &WeekEditorState::weekThing);
    field("missingFileText", &WeekEditorState::missingFileText);
    field("weekFile", &WeekEditorState::weekFile);
    field("UI_box", &WeekEditorState::UI_box);
    method("reloadAllShit", &WeekEditorState::reloadAllShit);
    method("reloadBG", &WeekEditorState::reloadBG);
    method("reloadWeekThing", &WeekEditorState::reloadWeekThing);
    method("recalculateStuffPosition", &WeekEditorState::recalculateStuffPosition);
    method("updateText", &WeekEditorState::updateText);
    staticField("weekFileName", &WeekEditorState::weekFileName);
    staticField("loadedWeek", &WeekEditorState::loadedWeek);
    staticMethod("loadWeek", &WeekEditorState::loadWeek);
    staticMethod("saveWeek", &WeekEditorState::saveWeek);
    constructor<flx::Dynamic>({flx::Dynamic()});
}

FLX_CLASS(WeekEditorFreeplayState, MusicBeatState) {
    field("weekFile", &WeekEditorFreeplayState::weekFile);
    field("bg", &WeekEditorFreeplayState::bg);
    field("grpSongs", &WeekEditorFreeplayState::grpSongs);
    field("curSelected", &WeekEditorFreeplayState::curSelected);
    field("UI_box", &WeekEditorFreeplayState::UI_box);
    // The default of 0 matches a plain refresh: the selection stays and its row is read again.
    method("changeSelection", &WeekEditorFreeplayState::changeSelection, {flx::Dynamic(0)});
    method("updateBG", &WeekEditorFreeplayState::updateBG);
    constructor<flx::Dynamic>({flx::Dynamic()});
}

#pragma once
// The character editor.
// Until it is built, a stand-in that shows its name and leads back to the
// editors menu on Escape (to a new song play when opened from one).
#include <string>

#include "core/MusicBeatState.hpp"

class CharacterEditorState : public MusicBeatState {
public:
    explicit CharacterEditorState(const std::string& daAnim = "ghastel", bool goToPlayState = true);

    // The character being edited, and whether leaving goes back to song play.
    std::string daAnim;
    bool goToPlayState;

    void create() override;
    void update(double elapsed) override;
};

#pragma once
// The story-menu character editor.
// Until it is built, a stand-in that shows its name and leads back to the
// editors menu on Escape.
#include "core/MusicBeatState.hpp"

class MenuCharacterEditorState : public MusicBeatState {
public:
    MenuCharacterEditorState();

    void create() override;
    void update(double elapsed) override;
};

#pragma once
// The dialogue-portrait editor.
// Until it is built, a stand-in that shows its name and leads back to the
// editors menu on Escape.
#include "core/MusicBeatState.hpp"

class DialogueCharacterEditorState : public MusicBeatState {
public:
    DialogueCharacterEditorState();

    void create() override;
    void update(double elapsed) override;
};

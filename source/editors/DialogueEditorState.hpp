#pragma once
// The dialogue editor.
// Until it is built, a stand-in that shows its name and leads back to the
// editors menu on Escape.
#include "core/MusicBeatState.hpp"

class DialogueEditorState : public MusicBeatState {
public:
    DialogueEditorState();

    void create() override;
    void update(double elapsed) override;
};

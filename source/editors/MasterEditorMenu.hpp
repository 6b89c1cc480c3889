#pragma once
// Stand-in for the editors menu until the content-editors work replaces it:
// a dark screen naming itself; BACK returns to the main menu.
#include "core/MusicBeatState.hpp"

class MasterEditorMenu : public MusicBeatState {
public:
    MasterEditorMenu();

    void create() override;
    void update(double elapsed) override;
};

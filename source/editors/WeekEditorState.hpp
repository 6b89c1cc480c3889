#pragma once
// The week editor (story page).
// Until it is built, a stand-in that shows its name and leads back to the
// editors menu on Escape.
#include "core/Dynamic.hpp"
#include "core/MusicBeatState.hpp"

class WeekEditorState : public MusicBeatState {
public:
    explicit WeekEditorState(const flx::Dynamic& weekFile = flx::Dynamic());

    // The week record to edit; null for a new week.
    flx::Dynamic weekFile;

    void create() override;
    void update(double elapsed) override;
};

#pragma once
// Stand-in for the video object: only the focus hooks that the state bases
// call. The video work replaces it with the libvlc player.
struct FlxVideo {
    static void onFocus() {}
    static void onFocusLost() {}
};

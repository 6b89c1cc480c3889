#pragma once
// Small services of the desktop: clipboard and the web browser.
#include <string>

namespace flx {

std::string getClipboardText();  // "" when empty or unavailable
bool setClipboardText(const std::string& text);
bool openUrl(const std::string& url);  // in the user's browser; false on failure

}  // namespace flx

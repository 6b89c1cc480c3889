#pragma once
// Small services of the desktop: clipboard, the web browser, the program's folder.
#include <string>

namespace flx {

std::string getClipboardText();  // "" when empty or unavailable
bool setClipboardText(const std::string& text);
bool openUrl(const std::string& url);  // in the user's browser; false on failure
// The folder that holds the running binary, with a trailing separator; "" when
// the system cannot tell.
std::string basePath();

}  // namespace flx

#pragma once
// The native message box (one OK button, no owner window). Blocks until
// dismissed. Without a display to show it on, the title and text go to
// standard error instead.
#include <string>

namespace flx {

void showMessageBox(const std::string& title, const std::string& text);

}  // namespace flx

#pragma once
// The native message box (one OK button, no owner window). Blocks until
// dismissed. The title and text also go to standard error, which is all
// there is without a display.
#include <string>

namespace flx {

void showMessageBox(const std::string& title, const std::string& text);

}  // namespace flx

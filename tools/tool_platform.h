// The platform of the command-line host: the module's window title is
// kept for the tool to print, its message boxes go to standard error.
#pragma once

#include <string>

// The text the module last put into its settings window's title, or "".
const std::string& tool_last_window_title();

#pragma once
// The screen as the host shows it: a status line, then the active objects of the active scene and
// of the set that survives scene loads, indented by depth, each with what its components show.

#include <ostream>

namespace Host {

void PrintScreen(std::ostream& out);

}  // namespace Host

#pragma once
// A small scene for driving the host: a canvas with a title, buttons (one that greets, one locked,
// one that shows a hidden panel, one that quits), two rows with a "Label" each, a toggle, a drag
// pad and a listener of the application hooks; and a "Services" object that survives scene loads.

#include <string>
#include <vector>

namespace Testing {

// What the scene's components heard, in order ("pause(true)", "pointer down", ...).
using HostJournal = std::vector<std::string>;

// Sets the build list to the scenes "Test" and "Other" ("Other" holds a single "OtherRoot").
// The journal must outlive the engine's use of the scene.
void RegisterTestScenes(HostJournal* journal);

}  // namespace Testing

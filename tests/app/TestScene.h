#pragma once
// A small scene for driving the host: a canvas with a title, buttons (one that greets, one locked,
// one that shows a hidden panel, one that quits, one that buys, one that starts the music, one
// that beeps, one under a cover), two rows with a "Label" each, a toggle, a drag pad, a listener
// of the application hooks and of the pointer held down through a frame, and a music source; and
// a "Services" object that survives scene loads. Only BtnGreet, BtnUnder and the pad catch the
// pointer at their centres; the other buttons are hit by nothing there.

#include <string>
#include <vector>

namespace Testing {

// What the scene's components heard, in order ("pause(true)", "pointer down", "held", ...).
using HostJournal = std::vector<std::string>;

// Sets the build list to the scenes "Test" and "Other" ("Other" holds a single "OtherRoot").
// The journal must outlive the engine's use of the scene.
void RegisterTestScenes(HostJournal* journal);

}  // namespace Testing

#pragma once
// The work area as a project and back: the items in drawing order with the
// selection, and the engraving values by their controls' names. The kept
// work area, project files and the command line all go through here.
#include "project/project_file.h"

namespace orvex {

class App;

// Items in drawing order: the order of their widgets, then any not shown yet.
std::vector<const tp*> itemsInDrawingOrder(const App& app);

Project captureWorkArea(const App& app);
// The engraving values alone, as captureWorkArea holds them.
std::map<std::string, std::string> engravingValues(const App& app);

// The project's values go into their controls (before the items: the
// absolute-coordinates toggle moves what is on the work area), then its
// items replace the work area's. undoable: one step undoes it all.
void replaceWorkArea(App& app, Project&& p, bool undoable);

}  // namespace orvex

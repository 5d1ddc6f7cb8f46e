// Whether a press started a program, and which, cannot be seen by looking at the recorder's
// log at once: a started program runs on after the caller returns. A marker start after the
// press shows when everything the press started has had its turn.
#pragma once

#include <string>
#include <vector>

#include "TestEnv.h"

namespace testenv {

// How the press under test starts its programs.
enum class StartRoute {
    Process,     // CreateProcessA of the program
    Shell,       // ShellExecuteA of the program
    FolderVerb,  // ShellExecuteA of a folder, through the shell's folder verb (the recorder)
};

// Once the press has returned: starts the recorder as a marker by the same route, with a
// command line of its own, waits for the marker's line and for the log to settle, and returns
// the lines logged, markers left out.
//
// Why the marker is enough: CreateProcessA and the shell's start of a program return only
// once its process exists, so whatever the press started was running before the marker was
// even created. Each is the same small recorder whose first step is its one append, though a
// busy machine may schedule the marker's first: the log is read once it has been still for a
// moment after the marker's line. That line shows that the route records a start at all: an
// empty answer is not a broken set-up.
std::vector<RecorderLine> startsBeforeMarker(const std::string& logPath, StartRoute route);

}  // namespace testenv

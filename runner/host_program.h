#pragma once

namespace quillory::host {

// The whole host: prepares the process, opens the main window on the
// application library in "data" beside the executable and runs the event loop.
// Returns 0 after the loop, 1 when the window or the application could not start.
int runHost(int argc, char** argv);

}  // namespace quillory::host

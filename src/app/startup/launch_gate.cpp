/*
 * Keeps one process-wide flag, not a count: a single release ends any number of holds.
 */
#include "app/startup/launch_gate.h"

namespace quillory::app {
namespace {
bool held = false;
}  // namespace

void LaunchGate::hold() { held = true; }
void LaunchGate::release() { held = false; }
bool LaunchGate::isHeld() { return held; }

}  // namespace quillory::app

// Every window of the program, registered by the subsystem that provides it: the program and
// the test that walks its menu register the same ones.
#pragma once

void registerProgramWindows();

// Worker threads that a caller may stop waiting for. Each thread is kept
// until it ends: the next start joins those already ended, and when the
// program ends every thread still running is asked to stop and then joined,
// so that none is still inside a library (the HTML parser, the network
// layer) while that library tears itself down.
#pragma once

#include <functional>

// Runs work on a new thread. stop, when given, asks that work to end soon;
// it is called, from the ending program's thread, only if the work is still
// running when the program ends.
void StartJobThread(std::function<void()> work, std::function<void()> stop = {});

// Asks every running job to stop and waits until all have ended. The program
// does this on its way out; a test calls it to wait for the jobs it started.
void JoinJobThreads();

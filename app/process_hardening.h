// Makes fatal signals end the process with a core file.
#pragma once

namespace velmoric {

// Raises the core-file limit and routes SIGSEGV, SIGILL, SIGFPE, SIGBUS and
// SIGQUIT to abort().
void harden_process();

} // namespace velmoric

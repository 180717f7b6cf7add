// Fatal-signal handlers and the core-file limit of the process entry.
#include "app/process_hardening.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <sys/resource.h>

namespace velmoric {
namespace {

void abort_on_signal(int, siginfo_t *, void *) { std::abort(); }

void raise_core_limit() {
    rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    if (setrlimit(RLIMIT_CORE, &unlimited) == 0)
        return;
    // Without the privilege to raise the hard limit, take as much as it allows.
    rlimit current{};
    if (getrlimit(RLIMIT_CORE, &current) == 0) {
        current.rlim_cur = current.rlim_max;
        setrlimit(RLIMIT_CORE, &current);
    }
}

} // namespace

void harden_process() {
    raise_core_limit();

    struct sigaction action {};
    action.sa_sigaction = abort_on_signal;
    action.sa_flags = SA_SIGINFO;
    sigfillset(&action.sa_mask);
    for (int signal_number : {SIGSEGV, SIGILL, SIGFPE, SIGBUS, SIGQUIT})
        sigaction(signal_number, &action, nullptr);
}

} // namespace velmoric

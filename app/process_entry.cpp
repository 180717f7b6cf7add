// The process entry of the editor: hardening, the application frame, start-up.
#include "app/process_entry.h"

#include "app/editor_main.h"
#include "app/posix_application.h"
#include "app/process_hardening.h"

#include <cstring>

int process_entry(int argc, char **argv) {
    velmoric::harden_process();

    velmoric::application_base::argument_list arguments;
    // Each argument is copied with its strlen length, so the list holds exactly argc entries.
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int index = 0; index < argc; ++index)
        arguments.emplace_back(argv[index], std::strlen(argv[index]));

    int result = 0;
    {
        // The frame keeps a pointer to arguments and a reference to argc, so this block ends it
        // before either goes away.
        velmoric::posix::application frame(&arguments, argc, argv);
        result = editor_main(frame);
    }
    return result;
}

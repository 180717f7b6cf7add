// The editor's start-up routine: from the application frame to the event loop and back.
#pragma once

namespace velmoric {
class application_base;
}

int editor_main(velmoric::application_base &frame);

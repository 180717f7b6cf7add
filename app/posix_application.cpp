// The application frame of a POSIX process.
#include "app/posix_application.h"

namespace velmoric::posix {

application::application(const argument_list *arguments, int &argc, char **argv)
    : m_arguments(arguments), m_argc(argc), m_argv(argv) {}

void application::set_name(const std::string &name) {
    m_name = name;
    name_changed(m_name);
}

void application::set_icon(const std::string &icon) {
    m_icon = icon;
    icon_changed(m_icon);
}

} // namespace velmoric::posix

// The application frame of a POSIX process: the command line as the process entry received it.
#pragma once

#include "app/application_base.h"

namespace velmoric::posix {

class application final : public application_base {
public:
    application(const argument_list *arguments, int &argc, char **argv);

    const argument_list &arguments() const override { return *m_arguments; }
    int &argc() override { return m_argc; }
    char **argv() override { return m_argv; }
    void set_name(const std::string &name) override;
    const std::string &name() const override { return m_name; }
    void set_icon(const std::string &icon) override;
    const std::string &icon() const override { return m_icon; }

private:
    const argument_list *m_arguments;
    int &m_argc;
    char **m_argv;
    std::string m_name = "velmoric_application";
    std::string m_icon = "generic.ico";
};

} // namespace velmoric::posix

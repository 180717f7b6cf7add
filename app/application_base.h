// The application frame handed from the process entry to the editor's start-up.
#pragma once

#include <boost/signals2/signal.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace velmoric {

// editor_main passes argc and argv to QApplication and reads argv[0] as the program path; name and
// icon each have a signal carrying a string.
class application_base {
public:
    using name_signal = boost::signals2::signal<void(const std::string &)>;
    using argument_list = std::vector<std::string_view>;

    virtual ~application_base() = default;

    virtual const argument_list &arguments() const = 0;
    // A reference because QApplication keeps a reference to argc and may lower it as it removes
    // its own options.
    virtual int &argc() = 0;
    virtual char **argv() = 0;
    virtual void set_name(const std::string &name) = 0;
    virtual const std::string &name() const = 0;
    virtual void set_icon(const std::string &icon) = 0;
    virtual const std::string &icon() const = 0;

    name_signal name_changed;
    name_signal icon_changed;
};

} // namespace velmoric

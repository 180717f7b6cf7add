// Access to one enciphered settings file: the content passes through the AES filters.
#pragma once

#include "framework/system_file_helper.h"

namespace velmoric {

class system_private_file_helper : public system_file_helper {
public:
    using system_file_helper::system_file_helper;

    void read(std::istream &file, std::ostream &out) const override;
    void write(std::ostream &file, std::istream &source) const override;
};

} // namespace velmoric

// Deciphering on read and enciphering on write for the private settings stores.
#include "framework/system_private_file_helper.h"

#include "framework/private_text.h"

namespace velmoric {

void system_private_file_helper::read(std::istream &file, std::ostream &out) const {
    decrypt_private(file, out);
}

void system_private_file_helper::write(std::ostream &file, std::istream &source) const {
    if (!read_only())
        encrypt_private(source, file);
}

} // namespace velmoric

// Filter chains that run text through the AES-256-CBC filters with the private key.
#include "framework/private_text.h"

#include "framework/aes_filter.h"
#include "framework/private_key.h"

#include <boost/iostreams/copy.hpp>
#include <boost/iostreams/filtering_stream.hpp>

#include <sstream>

namespace velmoric {

void decrypt_private(std::istream &cipher_text, std::ostream &plain_text) {
    boost::iostreams::filtering_istream chain;
    chain.push(cipher::aes_filter<cipher::aes_cbc_decrypt, 256>(private_key()));
    chain.push(cipher_text);
    boost::iostreams::copy(chain, plain_text);
}

void encrypt_private(std::istream &plain_text, std::ostream &cipher_text) {
    boost::iostreams::filtering_ostream chain;
    chain.push(cipher::aes_filter<cipher::aes_cbc_encrypt, 256>(private_key()));
    chain.push(cipher_text);
    // Closing the chain (done by copy) makes the filter write the padded last block.
    boost::iostreams::copy(plain_text, chain);
}

std::string decrypt_private(const std::string &cipher_text) {
    std::istringstream in(cipher_text);
    std::ostringstream out;
    decrypt_private(in, out);
    return out.str();
}

std::string encrypt_private(const std::string &plain_text) {
    std::istringstream in(plain_text);
    std::ostringstream out;
    encrypt_private(in, out);
    return out.str();
}

} // namespace velmoric

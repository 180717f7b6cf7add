// Filter chains that run text through the AES-256-CBC filters with the private key.
#include "framework/private_text.h"

#include "framework/aes_filter.h"
#include "framework/private_key.h"

#include <boost/iostreams/copy.hpp>
#include <boost/iostreams/filtering_stream.hpp>

#include <openssl/evp.h>

#include <memory>
#include <new>
#include <sstream>

namespace velmoric {

// The filter is pushed before the source device, because a chain is complete once a device is
// pushed; bytes are read from cipher_text at the far end and come out deciphered. private_key runs
// first, so a bad key throws before any byte is read.
void decrypt_private(std::istream &cipher_text, std::ostream &plain_text) {
    boost::iostreams::filtering_istream chain;
    chain.push(cipher::aes_filter<cipher::aes_cbc_decrypt, 256>(private_key()));
    chain.push(cipher_text);
    boost::iostreams::copy(chain, plain_text);
}

// Same order for writing: bytes pass through the encrypting filter first and then reach
// cipher_text.
void encrypt_private(std::istream &plain_text, std::ostream &cipher_text) {
    boost::iostreams::filtering_ostream chain;
    chain.push(cipher::aes_filter<cipher::aes_cbc_encrypt, 256>(private_key()));
    chain.push(cipher_text);
    // Closing the chain (done by copy) makes the filter write the padded last block.
    boost::iostreams::copy(plain_text, chain);
}

// Both string forms go through the stream forms, so key errors reach the caller unchanged.
std::string decrypt_private(const std::string &cipher_text) {
    std::istringstream in(cipher_text);
    std::ostringstream out;
    decrypt_private(in, out);
    return out.str();
}

bool decrypt_private_checked(const std::string &cipher_text, std::string &plain_text) {
    const std::string key = private_key();
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(
        EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        throw std::bad_alloc();
    const unsigned char zero_iv[16] = {};
    // OpenSSL's own padding check is the standard one.
    plain_text.resize(cipher_text.size() + 16);
    auto *out = reinterpret_cast<unsigned char *>(plain_text.data());
    int written = 0;
    int last = 0;
    // Each step runs only if the one before it succeeded, and a bad pad shows in the final step.
    const bool deciphered =
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr,
                           reinterpret_cast<const unsigned char *>(key.data()), zero_iv) == 1 &&
        EVP_DecryptUpdate(context.get(), out, &written,
                          reinterpret_cast<const unsigned char *>(cipher_text.data()),
                          static_cast<int>(cipher_text.size())) == 1 &&
        EVP_DecryptFinal_ex(context.get(), out + written, &last) == 1;
    // On failure the output is emptied so that no partial plain text remains. On success it is cut
    // to the bytes written, for example 28 bytes for 32 bytes of cipher text ending in four pad
    // bytes.
    plain_text.resize(deciphered ? static_cast<std::size_t>(written + last) : 0);
    return deciphered;
}

std::string encrypt_private(const std::string &plain_text) {
    std::istringstream in(plain_text);
    std::ostringstream out;
    encrypt_private(in, out);
    return out.str();
}

} // namespace velmoric

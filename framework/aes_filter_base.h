// Shared buffering of the AES stream filters around an OpenSSL block cipher context.
#pragma once

#include <openssl/evp.h>

#include <cstddef>
#include <memory>
#include <string>

namespace velmoric::cipher::filters_detail {

// Block chaining mode tag.
struct cbc {};

// The OpenSSL cipher for a chaining mode and key size.
template <class Mode, int KeyBits> const EVP_CIPHER *evp_cipher();

template <> const EVP_CIPHER *evp_cipher<cbc, 256>();

// Implements the Boost.IOStreams symmetric filter protocol; subclasses decide how many
// whole blocks may pass at each step and what happens at the end of the input.
template <int KeyBits> class aes_filter_base {
public:
    using char_type = char;
    static constexpr std::size_t block_size = 16;
    static constexpr std::size_t key_size = KeyBits / 8;

    aes_filter_base(const aes_filter_base &) = delete;
    aes_filter_base &operator=(const aes_filter_base &) = delete;
    virtual ~aes_filter_base();

    bool filter(const char *&src_begin, const char *src_end, char *&dest_begin, char *dest_end,
                bool flush);
    void close();

protected:
    // Throws velmoric_error 211 unless key holds exactly key_size bytes.
    aes_filter_base(const EVP_CIPHER *cipher, const std::string &key, bool encrypting);

    virtual void transform(bool end_of_input) = 0;

    // Runs the cipher over the first count bytes of the pending input (whole blocks).
    void cipher_front(std::size_t count);

    std::string &pending_input() noexcept { return m_input; }
    std::string &pending_output() noexcept { return m_output; }

private:
    struct context_deleter {
        void operator()(EVP_CIPHER_CTX *context) const noexcept { EVP_CIPHER_CTX_free(context); }
    };

    void restart_chain();
    void deliver(char *&dest_begin, char *dest_end);

    std::unique_ptr<EVP_CIPHER_CTX, context_deleter> m_context;
    bool m_encrypting;
    std::string m_input;
    std::string m_output;
    std::size_t m_delivered = 0;
    bool m_finished = false;
};

extern template class aes_filter_base<256>;

} // namespace velmoric::cipher::filters_detail

// Buffering and OpenSSL calls shared by the AES encryption and decryption filters.
#include "framework/aes_filter_base.h"

#include "framework/error_codes.h"
#include "framework/velmoric_error.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace velmoric::cipher::filters_detail {

namespace {

// The chaining value starts from this vector at construction and again after each close(), so
// every stream begins from the same chaining state.
constexpr unsigned char zero_iv[16] = {};

// OpenSSL EVP calls return 1 on success; any other result becomes a runtime_error that leaves the
// constructor, filter() or close().
void check(int result) {
    if (result != 1)
        throw std::runtime_error("AES cipher operation failed");
}

} // namespace

template <> const EVP_CIPHER *evp_cipher<cbc, 256>() {
    return EVP_aes_256_cbc();
}

template <int KeyBits>
aes_filter_base<KeyBits>::aes_filter_base(const EVP_CIPHER *cipher, const std::string &key,
                                          bool encrypting)
    : m_context(EVP_CIPHER_CTX_new()), m_encrypting(encrypting) {
    // The length is checked before OpenSSL sees the key, because EVP_CipherInit_ex reads exactly
    // the cipher's key length from it (32 bytes for 256 bits). m_context is already built, so a
    // throw here still frees the context.
    if (key.size() != key_size)
        throw_error(velmoric::error_codes::aes_very_long_key);
    if (!m_context)
        throw std::bad_alloc();
    check(EVP_CipherInit_ex(m_context.get(), cipher, nullptr,
                            reinterpret_cast<const unsigned char *>(key.data()), zero_iv,
                            encrypting ? 1 : 0));
    // Padding is ours: OpenSSL only sees whole blocks.
    check(EVP_CIPHER_CTX_set_padding(m_context.get(), 0));
}

template <int KeyBits> aes_filter_base<KeyBits>::~aes_filter_base() = default;

template <int KeyBits>
bool aes_filter_base<KeyBits>::filter(const char *&src_begin, const char *src_end,
                                      char *&dest_begin, char *dest_end, bool flush) {
    // Output left over from an earlier call goes out first, into whatever room the caller's buffer
    // has.
    deliver(dest_begin, dest_end);
    // New input is only taken once everything produced so far has gone out.
    if (m_delivered == m_output.size()) {
        m_output.clear();
        m_delivered = 0;
        m_input.append(src_begin, src_end);
        src_begin = src_end;
        // The final transform runs only once; later flush calls can only drain the output it
        // produced.
        if (flush && !m_finished) {
            transform(true);
            m_finished = true;
        } else if (!flush) {
            transform(false);
        }
        deliver(dest_begin, dest_end);
    }
    if (!flush)
        return true;
    // With flush, true means more output is still coming. Example: the final step yields 40 bytes
    // into a 32-byte buffer, so 32 go out and 32 < 40 returns true. The next call delivers 8 and
    // returns false.
    return !m_finished || m_delivered < m_output.size();
}

// Clears all buffered state and the finished flag so the same filter object can run over another
// stream.
template <int KeyBits> void aes_filter_base<KeyBits>::close() {
    m_input.clear();
    m_output.clear();
    m_delivered = 0;
    m_finished = false;
    restart_chain();
}

// count must be a whole number of blocks, since OpenSSL padding is off and partial blocks would be
// held inside the context.
template <int KeyBits> void aes_filter_base<KeyBits>::cipher_front(std::size_t count) {
    if (count == 0)
        return;
    const std::size_t start = m_output.size();
    m_output.resize(start + count);
    int written = 0;
    check(EVP_CipherUpdate(m_context.get(), reinterpret_cast<unsigned char *>(&m_output[start]),
                           &written, reinterpret_cast<const unsigned char *>(m_input.data()),
                           static_cast<int>(count)));
    // Trims the buffer to the bytes OpenSSL reports having written.
    m_output.resize(start + static_cast<std::size_t>(written));
    // Bytes past count stay pending, such as a held-back tail or a partial block, until a later
    // transform takes them.
    m_input.erase(0, count);
}

template <int KeyBits> void aes_filter_base<KeyBits>::restart_chain() {
    // Keeps the key schedule; only the chaining value goes back to the zero vector.
    check(EVP_CipherInit_ex(m_context.get(), nullptr, nullptr, nullptr, zero_iv,
                            m_encrypting ? 1 : 0));
}

template <int KeyBits> void aes_filter_base<KeyBits>::deliver(char *&dest_begin, char *dest_end) {
    // Copies as much as fits, so the output may leave over several calls.
    const auto count =
        std::min(m_output.size() - m_delivered, static_cast<std::size_t>(dest_end - dest_begin));
    if (count == 0)
        return;
    std::memcpy(dest_begin, m_output.data() + m_delivered, count);
    dest_begin += count;
    m_delivered += count;
}

template class aes_filter_base<256>;

} // namespace velmoric::cipher::filters_detail

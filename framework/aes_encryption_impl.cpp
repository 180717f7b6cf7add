// CBC encryption with padding that standard tools accept (1 to 16 bytes of the pad length).
#include "framework/aes_encryption_impl.h"

namespace velmoric::cipher::filters_detail {

template <int KeyBits>
aes_encryption_impl<cbc, KeyBits>::aes_encryption_impl(const std::string &key)
    : aes_filter_base<KeyBits>(evp_cipher<cbc, KeyBits>(), key, true) {}

template <int KeyBits> void aes_encryption_impl<cbc, KeyBits>::transform(bool end_of_input) {
    constexpr auto block = aes_filter_base<KeyBits>::block_size;
    std::string &input = this->pending_input();
    if (end_of_input) {
        const std::size_t padding = block - input.size() % block;
        input.append(padding, static_cast<char>(padding));
    }
    this->cipher_front(input.size() / block * block);
}

template class aes_encryption_impl<cbc, 256>;

} // namespace velmoric::cipher::filters_detail

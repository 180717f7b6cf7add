// CBC decryption with the padding rule of the private settings files.
#include "framework/aes_decryption_impl.h"

#include <algorithm>

namespace velmoric::cipher::filters_detail {

template <int KeyBits>
aes_decryption_impl<cbc, KeyBits>::aes_decryption_impl(const std::string &key)
    : aes_filter_base<KeyBits>(evp_cipher<cbc, KeyBits>(), key, false) {}

template <int KeyBits> void aes_decryption_impl<cbc, KeyBits>::transform(bool end_of_input) {
    constexpr auto block = aes_filter_base<KeyBits>::block_size;
    const std::size_t whole = this->pending_input().size() / block * block;
    if (!end_of_input) {
        if (whole > held_back)
            this->cipher_front(whole - held_back);
        return;
    }
    // A trailing partial block cannot be deciphered; it stays behind and close() drops it.
    this->cipher_front(whole);
    remove_padding(this->pending_output());
}

template <int KeyBits> void aes_decryption_impl<cbc, KeyBits>::remove_padding(std::string &tail) {
    if (tail.empty())
        return;
    const auto length = static_cast<unsigned char>(tail.back());
    // The tail is the held-back part at most, so a longer pad length means "not padded".
    if (length == 0 || length > tail.size())
        return;
    const bool padded = std::all_of(tail.end() - length, tail.end(), [length](char byte) {
        return static_cast<unsigned char>(byte) == length;
    });
    if (padded)
        tail.resize(tail.size() - length);
}

template class aes_decryption_impl<cbc, 256>;

} // namespace velmoric::cipher::filters_detail

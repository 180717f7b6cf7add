// AES decryption step of the private-file filter: holds back the tail and strips padding.
#pragma once

#include "framework/aes_filter_base.h"

namespace velmoric::cipher::filters_detail {

template <class Mode, int KeyBits> class aes_decryption_impl;

template <int KeyBits> class aes_decryption_impl<cbc, KeyBits> : public aes_filter_base<KeyBits> {
public:
    // Padding is at most this long, so the tail held back until the end is this long too.
    static constexpr std::size_t held_back = 2 * aes_filter_base<KeyBits>::block_size;

    explicit aes_decryption_impl(const std::string &key);

protected:
    void transform(bool end_of_input) override;

private:
    static void remove_padding(std::string &tail);
};

extern template class aes_decryption_impl<cbc, 256>;

} // namespace velmoric::cipher::filters_detail

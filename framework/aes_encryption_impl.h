// AES encryption step of the private-file filter: pads the plain text to whole blocks.
#pragma once

#include "framework/aes_filter_base.h"

namespace velmoric::cipher::filters_detail {

template <class Mode, int KeyBits> class aes_encryption_impl;

template <int KeyBits> class aes_encryption_impl<cbc, KeyBits> : public aes_filter_base<KeyBits> {
public:
    explicit aes_encryption_impl(const std::string &key);

protected:
    void transform(bool end_of_input) override;
};

extern template class aes_encryption_impl<cbc, 256>;

} // namespace velmoric::cipher::filters_detail

// The AES stream filters used in Boost.IOStreams chains for the private settings files.
#pragma once

#include "framework/aes_decryption_impl.h"
#include "framework/aes_encryption_impl.h"

#include <boost/iostreams/filter/symmetric.hpp>

#include <string>

namespace velmoric::cipher {

// Direction tags.
struct aes_cbc_decrypt {};
struct aes_cbc_encrypt {};

namespace filters_detail {

template <class Direction, int KeyBits> struct filter_impl;

template <int KeyBits> struct filter_impl<aes_cbc_decrypt, KeyBits> {
    using type = aes_decryption_impl<cbc, KeyBits>;
};

template <int KeyBits> struct filter_impl<aes_cbc_encrypt, KeyBits> {
    using type = aes_encryption_impl<cbc, KeyBits>;
};

} // namespace filters_detail

// key holds the raw key bytes (KeyBits / 8 of them); the chaining starts from a zero vector.
template <class Direction, int KeyBits>
class aes_filter : public boost::iostreams::symmetric_filter<
                       typename filters_detail::filter_impl<Direction, KeyBits>::type> {
public:
    static constexpr std::streamsize buffer_size = 4096;

    explicit aes_filter(const std::string &key)
        : boost::iostreams::symmetric_filter<
              typename filters_detail::filter_impl<Direction, KeyBits>::type>(buffer_size, key) {}
};

} // namespace velmoric::cipher

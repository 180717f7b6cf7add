// Names for the velmoric error numbers that this product raises itself.
#pragma once

namespace velmoric::error_codes {

constexpr int gobj_init_failed = 163;
constexpr int aes_very_long_key = 211;
constexpr int zef_filesystem_error = 234;

} // namespace velmoric::error_codes

// Exit codes of the editor process.
#pragma once

namespace exit_codes {
constexpr int noInstallationBase = -100500;
constexpr int anotherInstance = 1;
constexpr int lockFailure = 2;
constexpr int notConfigured = 800;
constexpr int frameworkError = 3;
} // namespace exit_codes

// The per-user, per-system single-instance lock of the editor.
#pragma once

#include <filesystem>
#include <string>

class InstanceLock {
public:
    enum class Outcome { Acquired, HeldElsewhere, Failed };

    InstanceLock() = default;
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;
    ~InstanceLock();

    // Takes the lock file inside lockDirectory without waiting. On Failed,
    // error says why in words fit for standard error.
    Outcome acquire(const std::filesystem::path &lockDirectory, std::string &error);
    void release();

    static const char *const lockFileName;

private:
    int m_descriptor = -1;
};

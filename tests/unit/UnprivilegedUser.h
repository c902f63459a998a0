#pragma once

#include <unistd.h>

// Root may write and read any file, so permission tests run under the unprivileged "nobody" ids
// for their duration; a process that is not root already is what the test needs.
class UnprivilegedUser {
public:
    UnprivilegedUser()
    {
        if (::geteuid() != 0)
            return;
        m_switched = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
        m_ok = m_switched;
    }
    ~UnprivilegedUser()
    {
        if (::geteuid() == kNobody || m_switched) {
            [[maybe_unused]] const int user = ::seteuid(0);
            [[maybe_unused]] const int group = ::setegid(0);
        }
    }
    UnprivilegedUser(const UnprivilegedUser&) = delete;
    UnprivilegedUser& operator=(const UnprivilegedUser&) = delete;

    // False when the process is root and could not give up its rights.
    bool ok() const { return m_ok; }

private:
    static constexpr uid_t kNobody = 65534;
    bool m_switched = false;
    bool m_ok = true;
};

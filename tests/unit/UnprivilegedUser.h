#pragma once

#include <grp.h>
#include <unistd.h>

#include <optional>
#include <vector>

// Root may write and read any file, so permission tests run under the unprivileged "nobody" ids
// for their duration; a process that is not root already is what the test needs. Given a group,
// the user is also a member of it (only root can arrange that).
class UnprivilegedUser {
public:
    explicit UnprivilegedUser(std::optional<gid_t> memberOf = std::nullopt)
    {
        if (::geteuid() != 0) {
            m_ok = !memberOf;
            return;
        }
        if (memberOf) {
            m_groups.resize(static_cast<size_t>(::getgroups(0, nullptr)));
            m_groups.resize(static_cast<size_t>(::getgroups(static_cast<int>(m_groups.size()), m_groups.data())));
            m_groupsChanged = ::setgroups(1, &*memberOf) == 0;
            if (!m_groupsChanged) {
                m_ok = false;
                return;
            }
        }
        m_switched = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
        m_ok = m_switched;
    }
    ~UnprivilegedUser()
    {
        if (::geteuid() == kNobody || m_switched) {
            [[maybe_unused]] const int user = ::seteuid(0);
            [[maybe_unused]] const int group = ::setegid(0);
        }
        if (m_groupsChanged)
            [[maybe_unused]] const int groups = ::setgroups(m_groups.size(), m_groups.data());
    }
    UnprivilegedUser(const UnprivilegedUser&) = delete;
    UnprivilegedUser& operator=(const UnprivilegedUser&) = delete;

    // False when the process is root and could not give up its rights.
    bool ok() const { return m_ok; }

private:
    static constexpr uid_t kNobody = 65534;
    bool m_switched = false;
    bool m_ok = true;
    std::vector<gid_t> m_groups;
    bool m_groupsChanged = false;
};

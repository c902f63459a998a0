#include "viewer/PassAhead.h"

#include <system_error>
#include <utility>

PassAhead::PassAhead(std::function<void()> work, std::function<void()> whenDone)
    : m_work(std::move(work))
{
    try {
        m_running = std::async(std::launch::async, [this, whenDone = std::move(whenDone)] {
            try {
                m_work();
            } catch (...) {
                // As in a pass run on the window itself: what was read before the error stands.
            }
            if (whenDone)
                whenDone();
        });
    } catch (const std::system_error&) {
        // No thread to be had: finish() does the work.
    }
}

PassAhead::~PassAhead()
{
    if (m_running.valid())
        m_running.wait();
}

void PassAhead::finish()
{
    if (m_running.valid()) {
        m_running.get();
        return;
    }
    if (!m_work)
        return;
    try {
        std::exchange(m_work, {})();
    } catch (...) {
    }
}

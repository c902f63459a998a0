#pragma once

#include <functional>
#include <future>

// The one way a pass over help.txt runs away from the window's thread: the reading of the opening
// Contents pass while the window is built, and the reading of a help.txt that another program
// saved while the window stays answering. The work reads into stand-ins for the window (see
// RecordedPass), never into the window itself.
class PassAhead {
public:
    // Starts work on a worker thread, and calls whenDone there once it has ended. Without a thread
    // to be had, nothing runs until finish().
    explicit PassAhead(std::function<void()> work, std::function<void()> whenDone = {});
    // Waits for the work: it uses what its caller gave it until it ends.
    ~PassAhead();
    PassAhead(const PassAhead&) = delete;
    PassAhead& operator=(const PassAhead&) = delete;

    // Waits for the work to end, or does it here when it never started; an error of the work ends
    // only the work.
    void finish();

private:
    std::function<void()> m_work;
    std::future<void> m_running;
};

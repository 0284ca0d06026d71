// Everything the signal handler touches is in fixed static storage and
// changes hands through one atomic state per entry: the handler takes no
// lock, allocates nothing and calls only async-signal-safe functions.
#include "pending_temps.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace fileio {

namespace {

constexpr int max_pending = 64;  // more outputs than any program has open at once
constexpr int caught_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int caught_count = static_cast<int>(std::size(caught_signals));

enum entry_state : int { entry_free, entry_filling, entry_listed, entry_taken };

struct pending_entry {
    std::atomic<int> state{entry_free};
    pid_t owner = 0;  // a child made by fork leaves its parent's temporaries alone
    int folder = -1;
    char name[NAME_MAX + 1] = {};
};

static_assert(std::atomic<int>::is_always_lock_free);

pending_entry entries[max_pending];

// What each signal did before: a program and a shared library it loads
// may each link this library, and the second one's handler hands the
// signal on to the first one's.
struct sigaction previous[caught_count];

void remove_listed()
{
    const pid_t self = ::getpid();
    for (pending_entry& e : entries) {
        int listed = entry_listed;
        if (e.state.compare_exchange_strong(listed, entry_taken) && e.owner == self)
            ::unlinkat(e.folder, e.name, 0);
    }
}

extern "C" void end_by_signal(int sig)
{
    const int saved_errno = errno;
    remove_listed();
    for (int i = 0; i < caught_count; ++i)
        if (caught_signals[i] == sig)
            ::sigaction(sig, &previous[i], nullptr);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    ::raise(sig);
    errno = saved_errno;
}

// A signal that is ignored (as under nohup) stays ignored; one at its
// default action or with a handler of its own gets this one first.
void catch_signals()
{
    struct sigaction act {};
    act.sa_handler = end_by_signal;
    act.sa_flags = SA_RESTART;
    sigemptyset(&act.sa_mask);
    for (int sig : caught_signals)
        sigaddset(&act.sa_mask, sig);
    for (int i = 0; i < caught_count; ++i) {
        struct sigaction& old = previous[i];
        if (::sigaction(caught_signals[i], nullptr, &old) != 0)
            continue;
        if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_IGN)
            ::sigaction(caught_signals[i], &act, nullptr);
    }
}

}  // namespace

int pending_add(int folder, const char* name)
{
    static std::once_flag caught;
    std::call_once(caught, catch_signals);
    const size_t length = std::strlen(name);
    if (length > NAME_MAX)
        return -1;
    for (int i = 0; i < max_pending; ++i) {
        pending_entry& e = entries[i];
        int free = entry_free;
        if (!e.state.compare_exchange_strong(free, entry_filling))
            continue;
        e.owner = ::getpid();
        e.folder = folder;
        std::memcpy(e.name, name, length + 1);
        e.state.store(entry_listed, std::memory_order_release);
        return i;
    }
    return -1;
}

bool pending_remove(int entry)
{
    if (entry < 0)
        return true;
    int listed = entry_listed;
    return entries[entry].state.compare_exchange_strong(listed, entry_free);
}

signals_held::signals_held()
{
    sigset_t held;
    sigemptyset(&held);
    for (int sig : caught_signals)
        sigaddset(&held, sig);
    ::pthread_sigmask(SIG_BLOCK, &held, &saved_);
}

signals_held::~signals_held() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace fileio

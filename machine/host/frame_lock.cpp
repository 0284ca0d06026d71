#include "frame_lock.h"

#include <atomic>
#include <cstdint>

std::recursive_mutex frame_lock;

namespace {

// The exports' turns: each export on a host thread draws a ticket and takes
// the lock when every earlier ticket has been served (so host threads take
// turns too, however hard one of them polls) and its own is admitted; while
// the emulation thread is busy, only its hand-overs admit tickets, each one
// lasting until every admitted ticket has been served. All of it is
// trivially destructible: the emulation thread may still use it while a
// process ends and destroys the library's globals.
std::mutex gate_lock;
uint64_t tickets = 0;
uint64_t admitted = 0;
uint64_t served = 0;
bool busy = false;
// Moves on at every change of the above that a waiter may wait for.
std::atomic<uint32_t> gate_moves{0};

// This thread's holds of frame_lock, the emulation thread's turn included.
thread_local uint32_t holds = 0;

void gate_moved()
{
    gate_moves.fetch_add(1, std::memory_order_release);
    gate_moves.notify_all();
}

template <class Ready>
void wait_until(Ready ready)
{
    for (;;) {
        const uint32_t seen = gate_moves.load(std::memory_order_acquire);
        {
            std::lock_guard<std::mutex> guard(gate_lock);
            if (ready())
                return;
        }
        gate_moves.wait(seen, std::memory_order_acquire);
    }
}

void take()
{
    frame_lock.lock();
    ++holds;
}

void let_go()
{
    --holds;
    frame_lock.unlock();
}

}  // namespace

frame_lock_hold::frame_lock_hold() : nested_(holds > 0)
{
    if (!nested_) {
        uint64_t ticket = 0;
        {
            std::lock_guard<std::mutex> guard(gate_lock);
            ticket = tickets++;
            if (!busy)
                admitted = tickets;
        }
        wait_until([&] { return ticket < admitted && ticket == served; });
    }
    take();
}

frame_lock_hold::~frame_lock_hold()
{
    let_go();
    if (nested_)
        return;
    {
        std::lock_guard<std::mutex> guard(gate_lock);
        ++served;
    }
    gate_moved();
}

void frame_lock_set_busy(bool now_busy)
{
    {
        std::lock_guard<std::mutex> guard(gate_lock);
        if (busy == now_busy)
            return;
        busy = now_busy;
        if (!busy)
            admitted = tickets;
    }
    gate_moved();
}

void frame_lock_begin_turn() { take(); }

void frame_lock_end_turn() { let_go(); }

void frame_lock_hand_over()
{
    uint64_t until = 0;
    {
        std::lock_guard<std::mutex> guard(gate_lock);
        if (served == tickets)
            return;
        admitted = until = tickets;
    }
    gate_moved();
    let_go();
    wait_until([&] { return served >= until; });
    take();
}

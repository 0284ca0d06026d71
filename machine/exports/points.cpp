// The break and watch point lists: heap blocks of a count and the records,
// replaced whole on every change. Each change finds and replaces under
// frame_lock, so that a frame (which holds the same lock) never sees a
// half-built list and two changes on different threads never meet; the lock
// is re-entrant, so a callback, inside a frame that holds it, may change the
// lists too (the execute loop and the bus keep no record pointer across a
// report). The Get functions and the counts read under list_lock, which
// every change also holds and which never waits for a frame.
//
// A break point's address is the even address it is stored under: set,
// delete and get all clear bit 0 of the address they are given.
#include "core.h"
#include "frame_lock.h"
#include "lifecycle.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr uint32_t EVEN_ADDRESS = ~1u;
constexpr uint8_t WATCH_KINDS = WATCH_READ | WATCH_WRITE;

std::mutex list_lock;

// What a change holds: frame_lock for the frames, list_lock for the Gets.
struct list_change {
    frame_lock_hold frames;
    std::lock_guard<std::mutex> readers{list_lock};
};

// The two list kinds as one shape: a count, then records.
template <class Record, class List>
struct point_list {
    List*& head;

    int32_t count() const { return head && head->count > 0 ? head->count : 0; }
    Record* records() const { return reinterpret_cast<Record*>(head + 1); }
    int32_t find(uint32_t address) const
    {
        for (int32_t i = 0; i < count(); ++i)
            if (records()[i].address == address)
                return i;
        return -1;
    }
    static List* allocate(int32_t n)
    {
        const size_t bytes = sizeof(List) + static_cast<size_t>(n) * sizeof(Record);
        List* block = static_cast<List*>(std::calloc(1, bytes));
        if (block)
            block->count = n;
        return block;
    }
    // The record for address, added at the end when missing; -1 without memory.
    int32_t find_or_add(uint32_t address)
    {
        const int32_t found = find(address);
        if (found >= 0)
            return found;
        const int32_t n = count();
        List* grown = allocate(n + 1);
        if (!grown)
            return -1;
        if (n)
            std::memcpy(reinterpret_cast<Record*>(grown + 1), records(),
                        static_cast<size_t>(n) * sizeof(Record));
        std::free(head);
        head = grown;
        return n;
    }
    // Removes record i; false without memory for the smaller block.
    bool remove(int32_t i)
    {
        const int32_t n = count();
        if (n == 1) {
            std::free(head);
            head = nullptr;
            return true;
        }
        List* shrunk = allocate(n - 1);
        if (!shrunk)
            return false;
        Record* to = reinterpret_cast<Record*>(shrunk + 1);
        std::memcpy(to, records(), static_cast<size_t>(i) * sizeof(Record));
        std::memcpy(to + i, records() + i + 1, static_cast<size_t>(n - i - 1) * sizeof(Record));
        std::free(head);
        head = shrunk;
        return true;
    }
    // Under a list_change.
    int32_t erase(uint32_t address)
    {
        const int32_t found = find(address);
        if (found < 0)
            return -1;
        return remove(found) ? found : -1;
    }
    const Record* at(int32_t index) const
    {
        return index >= 0 && index < count() ? &records()[index] : nullptr;
    }
};

using break_list = point_list<break_point_record, break_point_list>;
using watch_list = point_list<watch_point_record, watch_point_list>;

break_list breaks() { return break_list{break_points}; }
watch_list watches() { return watch_list{watch_points}; }

void cancel_run_to() { local_break_point.store(M68K_NO_BREAK); }

int32_t fill_break(const break_point_record* r, break_point_status* out)
{
    if (!r || !out)
        return 0;
    out->address = r->address;
    out->break_enable = r->break_enable;
    out->flags = r->flags;
    out->break_counter = r->break_counter;
    return 1;
}

int32_t fill_watch(const watch_point_record* r, watch_point_status* out)
{
    if (!r || !out)
        return 0;
    out->address = r->address;
    out->enable = r->enable;
    out->op_mode = r->op_mode;
    out->hit_count = r->hit_count;
    return 1;
}

}  // namespace

extern "C" int32_t SetBreakPoint(uint32_t address, uint16_t flags, uint16_t break_counter,
                                 uint32_t break_enable)
{
    cancel_run_to();
    const uint32_t key = address & EVEN_ADDRESS;
    const list_change change;
    break_list list = breaks();
    const int32_t i = list.find_or_add(key);
    if (i < 0)
        return -1;
    break_point_record& r = list.records()[i];
    r.address = key;
    r.flags = flags;
    r.break_counter = break_counter;
    r.break_enable = break_enable;
    r.hit_count = 0;
    return i;
}

extern "C" int32_t DeleteBreakPoint(uint32_t address)
{
    cancel_run_to();
    const list_change change;
    return breaks().erase(address & EVEN_ADDRESS);
}

extern "C" void ClearAllBreakPoint(void)
{
    cancel_run_to();
    const list_change change;
    std::free(break_points);
    break_points = nullptr;
}

extern "C" int32_t GetBreakPointStatue(uint32_t address, break_point_status* out)
{
    const std::lock_guard<std::mutex> guard(list_lock);
    const break_list list = breaks();
    return fill_break(list.at(list.find(address & EVEN_ADDRESS)), out);
}

extern "C" int32_t GetBreakStatueWithIndex(int32_t index, break_point_status* out)
{
    const std::lock_guard<std::mutex> guard(list_lock);
    return fill_break(breaks().at(index), out);
}

extern "C" int32_t GetBreakNumber(void)
{
    const std::lock_guard<std::mutex> guard(list_lock);
    return breaks().count();
}

extern "C" int32_t SetWatchPoint(uint32_t address, uint8_t op_mode, uint32_t enable)
{
    cancel_run_to();
    if (!(op_mode & WATCH_KINDS))
        return -1;
    const list_change change;
    watch_list list = watches();
    const int32_t i = list.find_or_add(address);
    if (i < 0)
        return -1;
    watch_point_record& r = list.records()[i];
    r.address = address;
    r.enable = enable;
    r.op_mode = op_mode;
    r.hit_count = 0;
    return i;
}

extern "C" int32_t DeleteWatchPoint(uint32_t address)
{
    cancel_run_to();
    const list_change change;
    return watches().erase(address);
}

extern "C" int32_t GetWatchPoint(uint32_t address, watch_point_status* out)
{
    const std::lock_guard<std::mutex> guard(list_lock);
    const watch_list list = watches();
    return fill_watch(list.at(list.find(address)), out);
}

extern "C" int32_t GetWatchNumber(void)
{
    const std::lock_guard<std::mutex> guard(list_lock);
    return watches().count();
}

extern "C" int32_t GetWatchStatueWithIndex(int32_t index, watch_point_status* out)
{
    const std::lock_guard<std::mutex> guard(list_lock);
    return fill_watch(watches().at(index), out);
}

void core_free_points()
{
    const list_change change;
    std::free(break_points);
    break_points = nullptr;
    std::free(watch_points);
    watch_points = nullptr;
}

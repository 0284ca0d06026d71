/*
 * Counts each report under its break point and, within that, under the instruction it came from,
 * using linear searches and appending a record when none matches.
 */
#include "auto_save_stats.h"

namespace {

template <class T, class Key>
T* find_first(std::vector<T>& list, Key key)
{
    for (T& item : list)
        if (key(item))
            return &item;
    return nullptr;
}

}  // namespace

void record_auto_save(auto_save_statistics& stats, uint32_t pc, uint32_t previous)
{
    auto_save_hit* hit = find_first(stats.hits, [&](const auto_save_hit& h) { return h.pc == pc; });
    if (hit) {
        ++hit->hit_count;
    } else {
        stats.hits.push_back({pc, 1, {}});
        // Taken after push_back, which may move the elements.
        hit = &stats.hits.back();
    }
    entry_point* entry =
        find_first(hit->entries, [&](const entry_point& e) { return e.address == previous; });
    if (entry)
        ++entry->count;
    else
        hit->entries.push_back({previous, 1});
}

/*
 * Collapses a list of instrument snapshots into a shorter table, treating two as one when, within
 * a tolerance, they differ only by an overall carrier loudness. MergeSnapshots groups its input by
 * Shape, compares carrier levels within a group through LevelsMatch, and records for each input
 * the index it ended up at. The loudest member of a match becomes the representative. Normalising
 * waits until the whole input is placed, because it wipes out the loudness being compared.
 */
#include "gym_merge.h"

#include <array>
#include <map>

namespace cadenzo {

namespace {

struct CarrierLevels {
    std::array<int, kOperators> level{};
    int loudest = 0;
};

CarrierLevels LevelsOf(const InstrumentSnapshot& snapshot)
{
    CarrierLevels levels;
    for (int op = 0; op < kOperators; ++op)
        levels.level[op] = CarrierLevel(snapshot, op);
    levels.loudest = LoudestCarrierLevel(snapshot);
    return levels;
}

// The snapshot with every carrier at TL 0: what must be equal to merge.
InstrumentSnapshot Shape(const InstrumentSnapshot& snapshot)
{
    InstrumentSnapshot shape = snapshot;
    for (int op = 0; op < kOperators; ++op) {
        if (IsCarrier(snapshot[0] >> 5, op))
            SetCarrierTl(shape, op, 0);
    }
    return shape;
}

int Difference(int a, int b) { return a > b ? a - b : b - a; }

// Both level sets lie within the tolerance of the louder one's shape scaled
// to each set's own loudest level.
bool LevelsMatch(const CarrierLevels& a, const CarrierLevels& b)
{
    const int loudest = a.loudest > b.loudest ? a.loudest : b.loudest;
    const CarrierLevels& louder = a.loudest > b.loudest ? a : b;
    for (int op = 0; op < kOperators; ++op) {
        // With a = {127, 100} and b = {64, 50}, the second norm is 100: a expects 100 and b
        // expects 64 * 100 / 127 = 50, so they match, while 53 in b would be off by 3 and fail. A
        // silent set expects 0 throughout.
        const int norm = loudest == 0 ? 0 : louder.level[op] * kMaxCarrierLevel / loudest;
        if (Difference(a.loudest * norm / kMaxCarrierLevel, a.level[op]) > kMergeTolerance ||
            Difference(b.loudest * norm / kMaxCarrierLevel, b.level[op]) > kMergeTolerance) {
            return false;
        }
    }
    return true;
}

}  // namespace

SnapshotMerge MergeSnapshots(const std::vector<InstrumentSnapshot>& snapshots)
{
    SnapshotMerge result;
    result.remap.reserve(snapshots.size());
    // Merged snapshots by shape, in table order: only equal shapes can match,
    // and a replacement keeps the shape it replaces.
    std::map<InstrumentSnapshot, std::vector<int32_t>> by_shape;
    for (const InstrumentSnapshot& snapshot : snapshots) {
        const CarrierLevels levels = LevelsOf(snapshot);
        std::vector<int32_t>& candidates = by_shape[Shape(snapshot)];
        int32_t found = -1;
        for (int32_t j : candidates) {
            const CarrierLevels other = LevelsOf(result.merged[j]);
            if (!LevelsMatch(levels, other))
                continue;
            // The louder snapshot takes over the slot, so indices already in remap stay valid and
            // later inputs are compared with the replacement.
            if (levels.loudest > other.loudest)
                result.merged[j] = snapshot;
            found = j;
            break;
        }
        if (found < 0) {
            found = static_cast<int32_t>(result.merged.size());
            result.merged.push_back(snapshot);
            candidates.push_back(found);
        }
        result.remap.push_back(found);
    }
    for (InstrumentSnapshot& snapshot : result.merged)
        NormaliseSnapshot(snapshot);
    return result;
}

void NormaliseSnapshot(InstrumentSnapshot& snapshot)
{
    // Levels are taken before the loop starts overwriting TLs. Levels 100 and 50 become 127 and
    // 63, stored as TL 0 and 64; a silent snapshot stays silent at TL 127.
    const CarrierLevels levels = LevelsOf(snapshot);
    for (int op = 0; op < kOperators; ++op) {
        if (!IsCarrier(snapshot[0] >> 5, op))
            continue;
        const int level = levels.loudest == 0 ? 0 : levels.level[op] * kMaxCarrierLevel / levels.loudest;
        SetCarrierTl(snapshot, op, kMaxCarrierLevel - level);
    }
}

}  // namespace cadenzo

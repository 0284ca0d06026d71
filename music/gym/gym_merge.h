// Merging instrument snapshots that differ only in the loudness of their
// carriers, and normalising each merged snapshot to full loudness.
#pragma once

#include <cstdint>
#include <vector>

#include "gym_shadow.h"

namespace cadenzo {

// Two carriers' levels may differ this much from the scaled shape of the
// other snapshot and still match.
inline constexpr int kMergeTolerance = 2;

struct SnapshotMerge {
    std::vector<InstrumentSnapshot> merged;  // normalised
    std::vector<int32_t> remap;              // input index -> index in merged
};

SnapshotMerge MergeSnapshots(const std::vector<InstrumentSnapshot>& snapshots);

// Scales the carriers so the loudest has level 127 (TL 0).
void NormaliseSnapshot(InstrumentSnapshot& snapshot);

}  // namespace cadenzo

// Replaying each file's YM2612 writes into the shadow, collecting a note
// event at every frame end for each channel whose key changed.
#include "gym_document.h"
#include "gym_merge.h"

namespace cadenzo {

// Works in two passes. Decoding all files first fills one snapshot table, and only then can the
// merge see every voice and the events be given their new indices.
int CGYMDocument::PreprocessGymFiles()
{
    m_Snapshots.clear();
    m_SnapshotIndex.clear();
    // The shadow carries from file to file: each starts where the last one
    // left the registers.
    for (GymFileRecord& file : m_Files) {
        file.events.clear();
        DecodeFile(file);
    }
    SnapshotMerge merge = MergeSnapshots(m_Snapshots);
    for (GymFileRecord& file : m_Files) {
        for (GymNoteEvent& event : file.events) {
            // A key-off holds -1, which must not be used as an index into remap.
            if (event.snapshot != kGymKeyOff)
                event.snapshot = merge.remap[event.snapshot];
        }
    }
    m_Snapshots = std::move(merge.merged);
    m_SnapshotIndex.clear();  // only collecting looks snapshots up
    return 1;
}

void CGYMDocument::DecodeFile(GymFileRecord& file)
{
    const std::vector<uint8_t>& data = file.data;
    uint32_t frame = 0;
    std::size_t p = 0;
    while (p < data.size()) {
        const uint8_t command = data[p++];
        switch (command) {
        case kGymFrameEnd:
            // Counted before collecting, so a key change ahead of the first frame end is recorded
            // at frame 1.
            ++frame;
            Collect(file, frame);
            break;
        case kGymWritePart0:
        case kGymWritePart1: {
            const uint8_t reg = GymDataByte(data, p);
            const uint8_t value = GymDataByte(data, p + 1);
            p += 2;
            GymShadowWrite(m_Shadow, reg, value, command == kGymWritePart1 ? 1 : 0);
            GymKeyWrite(m_Shadow, reg, value);
            break;
        }
        case kGymPsgWrite: ++p; break;
        // An unknown byte is skipped alone, in step with the lengths in OperandBytes.
        default: break;
        }
    }
    // Assigning the flags drops the keyed state as well, so the Collect below adds a key-off for
    // each channel. No note stays open at the end of the file or is carried into the next one.
    for (GymChannel& channel : m_Shadow)
        channel.flags = kGymPending;
    Collect(file, frame);
    file.frame_count = frame;
}

void CGYMDocument::Collect(GymFileRecord& file, uint32_t frame)
{
    for (uint8_t c = 0; c < kFmChannels; ++c) {
        GymChannel& channel = m_Shadow[c];
        if (!(channel.flags & kGymPending))
            continue;
        channel.flags &= static_cast<uint8_t>(~kGymPending);
        GymNoteEvent event;
        event.frame = frame;
        // F-high 2, block 4 and both pan bits make $53, which GymConversion takes apart again.
        event.frequency = static_cast<uint8_t>(channel.frequency | (channel.output & kGymPanBits));
        event.f_low = channel.f_low;
        event.channel = c;
        // Without a key the event keeps its defaults, kGymKeyOff and level 0.
        if (channel.flags & kGymKeyed) {
            const InstrumentSnapshot snapshot = BuildSnapshot(channel);
            event.snapshot = AddSnapshot(snapshot);
            event.level = static_cast<uint8_t>(LoudestCarrierLevel(snapshot));
        }
        file.events.push_back(event);
    }
}

int32_t CGYMDocument::AddSnapshot(const InstrumentSnapshot& snapshot)
{
    // The size before the push is the index the new snapshot will get. A known snapshot keeps its
    // old index and adds nothing.
    const auto [at, added] =
        m_SnapshotIndex.try_emplace(snapshot, static_cast<int32_t>(m_Snapshots.size()));
    if (added)
        m_Snapshots.push_back(snapshot);
    return at->second;
}

}  // namespace cadenzo

// Speed of the preview's render (chip, sequencer and drum) and of building
// the play-data streams and instrument forms of the export.
#include <benchmark/benchmark.h>

#include <vector>

#include "host_interfaces.h"
#include "play_data.h"
#include "preview_player.h"

namespace {

using namespace cadenzo;

PreviewPlayBlock BusySong()
{
    FmVoice v;
    v.alg = 4;
    for (FmOperator& op : v.op)
        op.ar = 31, op.rr = 8, op.mul = 1, op.tl = 20;
    PreviewPlayBlock block;
    block.instruments = {MakeInstrument(v)};
    for (int bar = 0; bar < 4000; ++bar) {
        for (uint8_t ch = 0; ch < kFmChannels; ++ch) {
            MusicEvent note;
            note.key = 1, note.channel = ch, note.block = 4,
            note.fnumber = static_cast<uint16_t>(0x200 + 16 * ch);
            note.delta = ch == 0 ? 8 : 0;
            block.song.events.push_back(note);
        }
    }
    block.song.tick_count = 32000;
    return block;
}

// One second of sound with all six channels playing a chord every 8 ticks.
void BM_PreviewRenderSecond(benchmark::State& state)
{
    NullMessageBox messages;
    NullProgress progress;
    InitPlayer(PreviewHost{messages, progress, DataPaths{}, nullptr});
    StartPlay(BusySong());
    std::vector<int16_t> buffer(2 * kPreviewRate);
    for (auto _ : state) {
        RenderPreview(buffer.data(), kPreviewRate);
        benchmark::DoNotOptimize(buffer.data());
    }
    ShutdownPlayer();
    state.SetItemsProcessed(state.iterations() * kPreviewRate);
}
BENCHMARK(BM_PreviewRenderSecond)->Unit(benchmark::kMillisecond);

// The play-data stream of a song of 24000 events.
void BM_BuildPlayData(benchmark::State& state)
{
    const ConvertedSong song = BusySong().song;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildPlayData(song).Size());
    state.SetItemsProcessed(state.iterations() * song.events.size());
}
BENCHMARK(BM_BuildPlayData)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Helpers of the preview, export, toolchain and render tests: songs made
// event by event, a document whose drums come from the built data files,
// and runs of the GNU tools.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cadenzo_doc.h"
#include "test_support.h"
#include "assembler_run.h"

namespace cadenzo::test {

// One event of a scripted song; `instrument` and `drum_note` are turned
// into the project's indices when the song is converted.
struct SongStep {
    MusicEvent event;
    InstrumentRecord instrument{};
    uint8_t drum_note = 0;
};

SongStep Note(uint32_t delta, uint8_t channel, const InstrumentRecord& instrument, uint8_t block,
              uint16_t fnumber, uint8_t volume = kFullVolume, uint8_t pan = kPanBoth);
SongStep Drum(uint32_t delta, uint8_t note);
SongStep Frequency(uint32_t delta, uint8_t channel, uint8_t block, uint16_t fnumber);
SongStep KeyOff(uint32_t delta, uint8_t channel);

FakeConverters::Script ScriptedSong(std::vector<SongStep> steps, uint32_t ticks);

// An instrument whose fields all differ, spare bits set where `spares`.
InstrumentRecord TestInstrument(uint8_t seed, bool spares = false);

// A document over a scratch directory: the default library there, the
// drum samples from the build's data directory.
struct OutputFixture {
    OutputFixture();
    fileio_test::scratch_dir dir;
    RecordingHost host;
    FakeConverters converters;
    std::unique_ptr<CCadenzoDoc> doc;
    DataPaths Paths() const;
    // Adds `name` (in the scratch directory) converted by `script`.
    void AddSong(const std::string& name, FakeConverters::Script script);
};

std::string DataDir();

// Runs a program and its arguments; its output lands in `scratch`.
RunResult RunTool(const std::vector<std::string>& arguments, const fileio_test::scratch_dir& scratch);

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
void WriteScript(const std::string& path, const std::string& body);

}  // namespace cadenzo::test

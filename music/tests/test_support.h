// Shared helpers of the converter's tests: a scratch directory, a host that
// records what the document shows, and converters the tests script.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cadenzo_doc.h"
#include "host_interfaces.h"
#include "music_converters.h"
#include "scratch_dir.h"

namespace cadenzo::test {

// Writes the kit's default library as `path`.
void WriteDefaultLibrary(const std::string& path);

class RecordingHost final : public IMessageBox, public IProgress, public IProfile, public IProgramExit {
public:
    void Show(const std::string& text) override { messages.push_back(text); }
    void BeginWaitCursor() override { progress.push_back("wait"); }
    void EndWaitCursor() override { progress.push_back("end wait"); }
    void Begin(const std::string& label, int size_percent, int maximum) override;
    void Step() override { progress.push_back("step"); }
    void Clear() override { progress.push_back("clear"); }
    void AddToRecentFileList(const std::string& path) override { recent.push_back(path); }
    void Exit(int code) override { exit_codes.push_back(code); }

    std::vector<std::string> messages;
    std::vector<std::string> progress;
    std::vector<std::string> recent;
    std::vector<int> exit_codes;
};

// Converters whose answer per path the test decides; a path without a
// script converts to no song.
class FakeConverters final : public IMusicConverters {
public:
    using Script = std::function<std::optional<ConvertedSong>(ConversionContext&)>;

    std::unique_ptr<IGymConverter> CreateGymConverter() override;
    std::optional<ConvertedSong> ConvertMidiFile(ConversionContext& context, const std::string& path,
                                                 uint32_t polyphony, uint8_t channel_mask) override;

    // What converting `path` does (either kind).
    std::map<std::string, Script> scripts;
    // Paths whose AddGymFile throws.
    std::map<std::string, std::string> gym_add_failures;
    // Every call, in order: "gym converter", "add <path>", "preprocess",
    // "midi <path> <polyphony> <mask>", "gym <path>".
    std::vector<std::string> calls;

private:
    friend class FakeGymConverter;
    std::optional<ConvertedSong> Run(ConversionContext& context, const std::string& path);
};

// A script that appends `notes` FM note events with instrument `record`
// and returns the song with `ticks` as its length.
FakeConverters::Script NoteSong(int notes, uint32_t ticks, InstrumentRecord record = {});

// A document over a scratch directory holding the default library.
struct DocFixture {
    DocFixture();
    fileio_test::scratch_dir dir;
    RecordingHost host;
    FakeConverters converters;
    std::unique_ptr<CCadenzoDoc> doc;
    DocumentHost Host();
};

}  // namespace cadenzo::test

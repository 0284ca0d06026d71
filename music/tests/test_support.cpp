/*
 * Gives tests a document whose surroundings are all fakes that keep a record. DocFixture writes a
 * default library to disk, then builds the document on one recording host and the scripted
 * converters. A conversion is first noted in `calls` and then handed to the script stored under
 * its path, the same way for MIDI and GYM files. The GYM converter is a separate object that works
 * on its owner's lists, so the owner has to outlive it.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "build_music_exception.h"
#include "data_files.h"
#include "gm_instruments.h"

namespace cadenzo::test {

void WriteDefaultLibrary(const std::string& path)
{
    fileio_test::write_bytes(path, data::PackInstrumentLibrary(data::DesignDefaultLibrary()));
}

void RecordingHost::Begin(const std::string& label, int size_percent, int maximum)
{
    // Begin("Load", 50, 3) is kept as "begin Load 50 3".
    progress.push_back("begin " + label + " " + std::to_string(size_percent) + " " +
                       std::to_string(maximum));
}

class FakeGymConverter final : public IGymConverter {
public:
    explicit FakeGymConverter(FakeConverters& owner) : m_Owner(owner) {}
    uint16_t AddGymFile(const std::string& path) override
    {
        // The call is noted before the failure is looked up, so a path that throws still shows in
        // `calls`.
        m_Owner.calls.push_back("add " + path);
        const auto failure = m_Owner.gym_add_failures.find(path);
        if (failure != m_Owner.gym_add_failures.end())
            throw CBuildMusicException(failure->second);
        return kGymStatusOk;
    }
    int PreprocessGymFiles() override
    {
        m_Owner.calls.push_back("preprocess");
        return 1;
    }
    std::optional<ConvertedSong> ConvertGymFile(ConversionContext& context,
                                                const std::string& path) override
    {
        m_Owner.calls.push_back("gym " + path);
        return m_Owner.Run(context, path);
    }

private:
    FakeConverters& m_Owner;
};

std::unique_ptr<IGymConverter> FakeConverters::CreateGymConverter()
{
    calls.push_back("gym converter");
    return std::make_unique<FakeGymConverter>(*this);
}

std::optional<ConvertedSong> FakeConverters::ConvertMidiFile(ConversionContext& context,
                                                             const std::string& path, uint32_t polyphony,
                                                             uint8_t channel_mask)
{
    // to_string prints the 8-bit mask as a number, not as a character: polyphony 2 and mask 255
    // end the entry with "2 255".
    calls.push_back("midi " + path + " " + std::to_string(polyphony) + " " +
                    std::to_string(channel_mask));
    return Run(context, path);
}

std::optional<ConvertedSong> FakeConverters::Run(ConversionContext& context, const std::string& path)
{
    const auto script = scripts.find(path);
    if (script == scripts.end())
        return std::nullopt;
    return script->second(context);
}

FakeConverters::Script NoteSong(int notes, uint32_t ticks, InstrumentRecord record)
{
    // Captures by value, because the script is kept and run after NoteSong has returned.
    return [=](ConversionContext& context) -> std::optional<ConvertedSong> {
        for (int i = 0; i < notes; ++i) {
            MusicEvent event;
            event.key = 1;
            // The record is added once per note, and the event takes whatever index the context
            // returns for it.
            event.index = static_cast<uint16_t>(context.AddInstrument(record));
            context.AppendEvent(event);
        }
        std::optional<ConvertedSong> song = context.TakeSong();
        if (song)
            song->tick_count = ticks;
        return song;
    };
}

DocFixture::DocFixture()
{
    WriteDefaultLibrary(dir / kDefaultLibraryName);
    // The library is already on disk at this point. `doc` is the last member, so it is destroyed
    // before the host and converters it was given.
    doc = std::make_unique<CCadenzoDoc>(Host(), DataPaths{dir.path() + "/", ""});
    host.progress.clear();  // the construction's wait cursor
}

// One RecordingHost stands in for four interfaces, so its lists cover all of them.
DocumentHost DocFixture::Host() { return DocumentHost{host, host, host, host, converters}; }

}  // namespace cadenzo::test

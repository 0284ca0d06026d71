// The conversion pipeline: every listed file becomes a converted song, all
// sharing one instrument table and one drum list.
#include "cadenzo_doc.h"

#include "build_music_exception.h"
#include "file_kind.h"
#include "music_texts.h"

namespace cadenzo {

namespace {

constexpr int kProgressSizePercent = 30;

// Keeps the wait cursor and a progress bar balanced on every way out.
class ProgressScope {
public:
    explicit ProgressScope(IProgress& progress) : m_Progress(progress) { m_Progress.BeginWaitCursor(); }
    // Running in the destructor means an exception that leaves a pass midway still removes the bar
    // before the wait cursor ends.
    ~ProgressScope()
    {
        Clear();
        m_Progress.EndWaitCursor();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    void Begin(const char* label, std::size_t maximum)
    {
        // A bar still showing is removed first, so each Begin on the host is matched by one Clear
        // even when two passes follow each other directly.
        Clear();
        m_Progress.Begin(label, kProgressSizePercent, static_cast<int>(maximum));
        m_bShown = true;
    }
    void Step() { m_Progress.Step(); }
    void Clear()
    {
        // The flag lets Clear be called repeatedly: ConvertAll clears after the first pass, and
        // the destructor's later call then does nothing.
        if (m_bShown)
            m_Progress.Clear();
        m_bShown = false;
    }

private:
    IProgress& m_Progress;
    bool m_bShown = false;
};

}  // namespace

void CCadenzoDoc::ClearSongs()
{
    m_Context.Clear();
    m_Songs.clear();
    m_SourceKinds.clear();
}

std::optional<ConvertedSong> CCadenzoDoc::ConvertFile(std::size_t index, IGymConverter& gym)
{
    const MusicFileRecord& file = m_Files[index];
    m_Context.StartSong();
    if (HasExtension(file.path, kMidiExtension)) {
        // The kind is stored before converting, so it is set even when the converter throws.
        m_SourceKinds[index] = kSourceMidi;
        return m_Host.converters.ConvertMidiFile(m_Context, file.path, file.polyphony,
                                                 file.channel_mask);
    }
    // Everything that is not ".mid" lands here. A path that is not ".gym" either was skipped by
    // the first pass, so ConvertGymFile throws for it and ends the run.
    m_SourceKinds[index] = kSourceGym;
    return gym.ConvertGymFile(m_Context, file.path);
}

int CCadenzoDoc::ConvertAll()
{
    // Created before the wait cursor starts and outside the try block, so an exception from here
    // reaches the caller without a message box.
    std::unique_ptr<IGymConverter> gym = m_Host.converters.CreateGymConverter();
    ProgressScope progress(m_Host.progress);
    ClearSongs();
    // ConvertFile and the second loop index by file position, so the slots must exist before
    // conversion starts.
    EnsureSongSlots(m_Files.size());
    try {
        progress.Begin(texts::kProgressGym, m_Files.size());
        bool any_gym = false;
        for (const MusicFileRecord& file : m_Files) {
            // Stepping before the extension test counts skipped files too: five files with two GYM
            // among them still make five steps.
            progress.Step();
            if (!HasExtension(file.path, kGymExtension))
                continue;
            gym->AddGymFile(file.path);
            any_gym = true;
        }
        progress.Clear();
        // Preprocessing merges the snapshots of all added files, so it has to sit between the last
        // AddGymFile and the first conversion.
        if (any_gym)
            gym->PreprocessGymFiles();

        progress.Begin(texts::kProgressInstruments, m_Files.size());
        for (std::size_t i = 0; i < m_Files.size(); ++i) {
            progress.Step();
            m_Songs[i] = ConvertFile(i, *gym);
        }
    } catch (const CBuildMusicException& failure) {
        // The files behind the failing one keep no song; what was made stays.
        m_Host.messages.Show(failure.Text());
    }
    // Also reached after a caught failure, so the result is 1 in both cases.
    m_Context.StartSong();
    return 1;
}

}  // namespace cadenzo

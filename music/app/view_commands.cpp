/*
 * Turns button presses, timer ticks and dialog results into calls on the document and the preview
 * player, and works out which buttons are on. Edits go to the document and set its modified flag.
 * Play commands go to the player and are mirrored in m_nPlayState, which the timer corrects when
 * the player leaves the playing state by itself.
 */
#include "view_commands.h"

#include "file_list_rows.h"
#include "preview_player.h"

namespace cadenzo {

namespace {
constexpr uint8_t kChannelBits = 0x3F;
}

ButtonStates ViewCommands::Buttons() const
{
    const int count = static_cast<int>(m_Doc.GetFileCount());
    const int current = m_Doc.GetCurrentFile();
    const bool any = count > 0;
    const bool running = m_nPlayState == kPlayPlaying || m_nPlayState == kPlayPaused;
    ButtonStates on{};
    on[kButtonRewind] = running;
    on[kButtonStop] = running;
    on[kButtonPause] = m_nPlayState == kPlayPlaying;
    on[kButtonPlay] = m_nPlayState != kPlayPlaying && any;
    // With three files and current 0, up is off and down is on; with current 2 it is the reverse.
    on[kButtonMoveUp] = any && current != 0;
    on[kButtonMoveDown] = any && current != count - 1;
    on[kButtonDelete] = any;
    on[kButtonImport] = true;
    on[kButtonProperties] = m_Doc.HasMidiSong(kCurrentFile);
    on[kButtonOutput] = any;
    return on;
}

PlayPanel ViewCommands::OnPlay()
{
    std::optional<PreviewPlayBlock> block = m_Doc.BuildPlayBlock();
    PlayPanel panel;
    m_Doc.GetFilePath(panel.name, kCurrentFile);
    panel.time = PlayTimeText(m_Doc.GetPlayTime(kCurrentFile));
    // Without a converted song nothing starts and the play state stays as it was, but the panel is
    // still filled.
    if (block) {
        m_nPlayState = kPlayPlaying;
        StartPlay(std::move(*block));
    }
    return panel;
}

void ViewCommands::OnPause()
{
    PausePlay();
    m_nPlayState = kPlayPaused;
}

void ViewCommands::OnStop()
{
    StopPlay();
    m_nPlayState = kPlayStopped;
}

void ViewCommands::OnRewind() { RewindPlay(); }

bool ViewCommands::OnTimer()
{
    // The player is asked only while the last known state is playing; paused and stopped stay as
    // the commands set them.
    if (m_nPlayState != kPlayPlaying)
        return false;
    const int player = GetPlayState();
    if (player == kPlayPlaying)
        return false;
    m_nPlayState = player;
    return true;
}

bool ViewCommands::OnMoveUp()
{
    if (m_Doc.MoveFileUp() == 0)
        return false;
    m_Doc.SetModifiedFlag(true);
    return true;
}

bool ViewCommands::OnMoveDown()
{
    if (m_Doc.MoveFileDown() == 0)
        return false;
    m_Doc.SetModifiedFlag(true);
    return true;
}

bool ViewCommands::OnDelete()
{
    if (m_Doc.DeleteMusicFile() == 0)
        return false;
    m_Doc.SetModifiedFlag(true);
    return true;
}

void ViewCommands::ImportFiles(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    // Passing 0 puts off the conversion, so the whole batch is converted once below and not once
    // per file.
    for (const std::string& path : paths)
        m_Doc.AddMusicFile(path, 0);
    m_Doc.ConvertAll();
    m_Doc.SetModifiedFlag(true);
}

FileSettings ViewCommands::CurrentSettings() const
{
    FileSettings settings;
    m_Doc.GetFilePath(settings.name, kCurrentFile);
    settings.polyphony = static_cast<uint8_t>(m_Doc.GetPolyphony(kCurrentFile));
    // GetChannelMask can add a bit of its own and answers 0xFF for an unlisted file; only the low
    // six bits go to the dialog, so 0xFF becomes 0x3F.
    settings.channel_mask = m_Doc.GetChannelMask(kCurrentFile) & kChannelBits;
    return settings;
}

void ViewCommands::ApplySettings(const FileSettings& settings)
{
    m_Doc.SetChannelMask(kCurrentFile, settings.channel_mask);
    m_Doc.SetPolyphony(kCurrentFile, settings.polyphony);
    // One conversion serves both settings, so it runs after both are stored.
    m_Doc.ConvertAll();
    m_Doc.SetModifiedFlag(true);
}

void ViewCommands::SelectRow(int row)
{
    if (row >= 0)
        m_Doc.SetCurrentFile(row);
}

}  // namespace cadenzo

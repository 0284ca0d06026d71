// The main view's commands on the document and the preview, without a
// window: the window forwards its buttons here and shows what comes back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cadenzo_doc.h"
#include "preview_player.h"

namespace cadenzo {

enum ViewButton : int {
    kButtonRewind = 0,
    kButtonStop,
    kButtonPause,
    kButtonPlay,
    kButtonMoveUp,
    kButtonMoveDown,
    kButtonDelete,
    kButtonImport,
    kButtonProperties,
    kButtonOutput,
    kViewButtonCount
};

// Control ids of the buttons, in ViewButton order.
inline constexpr std::array<int, kViewButtonCount> kButtonIds = {1002, 1003, 1004, 1005, 1006,
                                                                 1007, 1008, 1009, 1010, 1011};
inline constexpr std::array<const char*, kViewButtonCount> kButtonCaptions = {
    "<<", "O", "||", ">", "^", "v", "Del", "Ins", "Proper", "Output"};

using ButtonStates = std::array<bool, kViewButtonCount>;

// The play panel: the file that plays and its length.
struct PlayPanel {
    std::string name;
    std::string time;
};

// What the settings dialog edits for one file.
struct FileSettings {
    std::string name;
    uint8_t polyphony = 0;
    uint8_t channel_mask = 0;
};

class ViewCommands {
public:
    explicit ViewCommands(CCadenzoDoc& doc) : m_Doc(doc) {}

    ButtonStates Buttons() const;
    int PlayState() const { return m_nPlayState; }

    PlayPanel OnPlay();
    void OnPause();
    void OnStop();
    void OnRewind();
    // The 100 ms view timer; true when the play state changed.
    bool OnTimer();

    // true when the list changed (the document is then marked modified).
    bool OnMoveUp();
    bool OnMoveDown();
    bool OnDelete();
    void ImportFiles(const std::vector<std::string>& paths);

    bool CanEditProperties() const { return m_Doc.HasMidiSong(kCurrentFile); }
    FileSettings CurrentSettings() const;
    void ApplySettings(const FileSettings& settings);

    // A click on the list: the row becomes the current file (-1: none).
    void SelectRow(int row);

private:
    CCadenzoDoc& m_Doc;
    int m_nPlayState = kPlayStopped;  // as last seen
};

}  // namespace cadenzo

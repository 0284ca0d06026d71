// The window program's own texts, exactly as the user sees them.
#pragma once

namespace cadenzo::texts {

// Main view.
inline constexpr char kMusicInformation[] = "Music Information: ";
// The Chinese texts are narrow strings that the view converts with QString::fromUtf8, so these
// literals must reach the program as UTF-8 bytes.
inline constexpr char kFileNameLabel[] = "文件名：";
inline constexpr char kPlayTimeLabel[] = "播放时间：";
inline constexpr char kPlayViewTitle[] = "Play View";
inline constexpr char kImportTitle[] = "Import Music File";
// Qt splits filters at the double semicolon, so this offers two choices, MIDI first.
inline constexpr char kImportFilter[] = "MIDI File(*.mid);;SEGA Music Data(*.gym)";
// Put into the dialog's file name field as its starting text; it is separate from the filter
// above.
inline constexpr char kImportInitialName[] = "*.mid";
inline constexpr char kOutputTitle[] = "Output Music File";
inline constexpr char kOutputFilter[] = "OBJ File(*.obj)";
inline constexpr char kOutputInitialName[] = "*.obj";

// Settings dialog.
inline constexpr char kSetupCaption[] = "MIDI转换参数设定";
inline constexpr char kChannelsLabel[] = "通道分配使能：";
inline constexpr char kPolyphonyLabel[] = "复音数：";
inline constexpr char kNoChannelBesides6[] = "除通道6外您至少应该再定义一个通道！！！";

// Frame.
inline constexpr char kReady[] = "就绪";
inline constexpr char kClockPane[] = "Time";
// In menu texts the ampersand marks the shortcut letter, here F, and is not displayed.
inline constexpr char kMenuFile[] = "&File";
inline constexpr char kMenuHelp[] = "&Help";
inline constexpr char kMenuImportLibrary[] = "输入音色库(&I)...";
inline constexpr char kMenuTranscode[] = "转码(&T)...";
inline constexpr char kMenuNew[] = "&New";
inline constexpr char kMenuOpen[] = "&Open...";
inline constexpr char kMenuSave[] = "&Save";
inline constexpr char kMenuSaveAs[] = "Save &As...";
inline constexpr char kMenuExit[] = "E&xit";
inline constexpr char kMenuAbout[] = "&About Cadenzo...";
// Also the application name given to QSettings, so changing it makes the program look for its
// stored profile elsewhere.
inline constexpr char kProgramName[] = "Cadenzo";
inline constexpr char kUntitled[] = "Untitled";
inline constexpr char kProjectFilter[] = "Cadenzo Project(*.prj)";
// Has no dot or wildcard, unlike the pattern in the filter.
inline constexpr char kProjectExtension[] = "prj";
inline constexpr char kSaveChanges[] = "Save changes to %s?";
// A failed save: the file, then the reason on the next line.
inline constexpr char kSaveFailed[] = "Failed to save %s:\n";
// This reason and the next two have a place for a path; kSaveNotWritten has none, so the four
// cannot all be formatted with the same arguments.
inline constexpr char kSaveNoFolder[] = "The folder %s does not exist.";
inline constexpr char kSaveNotAFolder[] = "%s is not a folder.";
inline constexpr char kSaveIsAFolder[] = "%s is a folder.";
inline constexpr char kSaveNotWritten[] = "The file could not be written.";
inline constexpr char kAboutText[] = "Cadenzo 1.0\nMIDI and GYM music for the console's FM chip";

// The application profile.
inline constexpr char kProfileKey[] = "Local AppWizard-Generated Applications";

}  // namespace cadenzo::texts

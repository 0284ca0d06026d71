// What the document needs from the program around it. The window program
// implements these with its toolkit; tests record the calls.
#pragma once

#include <string>

namespace cadenzo {

// A plain message box: the text, an OK button, no icon, no caption.
class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    virtual void Show(const std::string& text) = 0;
};

// The status-bar progress bar and the wait cursor of long operations.
class IProgress {
public:
    virtual ~IProgress() = default;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // Shows a bar labelled `label`, `size_percent` of the free pane width,
    // range 0..maximum, position 0.
    virtual void Begin(const std::string& label, int size_percent, int maximum) = 0;
    virtual void Step() = 0;
    // Removes the bar; the status bar shows its idle text again.
    virtual void Clear() = 0;
};

// The application profile: the recent-file list.
class IProfile {
public:
    virtual ~IProfile() = default;
    virtual void AddToRecentFileList(const std::string& path) = 0;
};

// Ends the program. The real program does not return from Exit; a test
// double may, and the caller then gives up the operation.
class IProgramExit {
public:
    virtual ~IProgramExit() = default;
    virtual void Exit(int code) = 0;
};

// Implementations that do nothing, for callers that need no feedback.
class NullMessageBox final : public IMessageBox {
public:
    void Show(const std::string&) override {}
};

class NullProgress final : public IProgress {
public:
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void Begin(const std::string&, int, int) override {}
    void Step() override {}
    void Clear() override {}
};

class NullProfile final : public IProfile {
public:
    void AddToRecentFileList(const std::string&) override {}
};

}  // namespace cadenzo

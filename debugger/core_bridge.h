// The core's reports reach the window's thread as blocking queued calls:
// the emulation thread waits, holding the core's frame lock, until the
// window has handled the report. Calls that take the frame lock therefore
// run on a helper thread while the window's thread keeps answering reports.
#pragma once

#include "vantrix.h"

#include <QObject>

#include <atomic>
#include <functional>

class core_bridge : public QObject {
    Q_OBJECT
public:
    using handler_fn = std::function<void(int code)>;

    // The bridge lives on the calling (window) thread; one at a time.
    explicit core_bridge(handler_fn handler);
    ~core_bridge() override;

    // The debug callback given to InitKESTROM.
    static int32_t callback(int32_t code, int32_t param);

    // Runs call on a helper thread and answers reports until it returns.
    // User input waits meanwhile, so no second command starts.
    static void run_serving_reports(const std::function<void()>& call);

private:
    handler_fn handler_;
    static std::atomic<core_bridge*> current_;
};

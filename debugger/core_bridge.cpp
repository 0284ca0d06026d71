/*
 * Hands core reports to the handler on the bridge's thread, while run_serving_reports keeps an
 * event loop turning there during a blocking call.
 */
#include "core_bridge.h"

#include <QEventLoop>
#include <QThread>

#include <thread>

std::atomic<core_bridge*> core_bridge::current_{nullptr};

core_bridge::core_bridge(handler_fn handler) : handler_(std::move(handler)) { current_.store(this); }

core_bridge::~core_bridge() { current_.store(nullptr); }

int32_t core_bridge::callback(int32_t code, int32_t)
{
    core_bridge* bridge = current_.load();
    if (!bridge)
        return 1;
    const int report = code & 0xFFFF;
    // A blocking queued call to the current thread would deadlock.
    if (QThread::currentThread() == bridge->thread())
        bridge->handler_(report);
    else
        QMetaObject::invokeMethod(
            bridge, [bridge, report] { bridge->handler_(report); }, Qt::BlockingQueuedConnection);
    return 1;  // every reported exception is taken
}

void core_bridge::run_serving_reports(const std::function<void()>& call)
{
    QEventLoop loop;
    std::thread helper([&] {
        call();
        // Queued, so the quit still takes effect if call returns before exec starts.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    helper.join();
}

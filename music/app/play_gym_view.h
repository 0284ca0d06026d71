// The six-channel level meter that the preview feeds, with the play
// position strip above the bars.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "meter_model.h"
#include "preview_player.h"

namespace cadenzo {

class CPlayGYMView final : public QWidget, public IPreviewMeter {
public:
    explicit CPlayGYMView(QWidget* parent);
    ~CPlayGYMView() override;

    // From any thread: the status reaches the window on its own thread.
    void OnPreviewStatus(const PreviewStatus& status) override;
    void ApplyStatus(const PreviewStatus& status);
    void SetRange(uint32_t range) { m_Model.SetRange(range); }
    void SetPosition(uint32_t position) { m_Model.SetPosition(position); }
    void SetLevel(int channel, int level) { m_Model.SetLevel(channel, level); }
    // The 75 ms step: draw what changed, then let levels and peaks fall.
    void OnTimer();

    const MeterModel& Model() const { return m_Model; }
    const QImage& Bitmap() const { return m_Bitmap; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateBitmap();
    void DrawFrame();
    void DrawBar(int channel);
    void DrawStrip();
    void DrawChanges();
    void PutRow(int row_from_bottom, int x, int width, uint32_t colour);

    MeterModel m_Model;
    QImage m_Bitmap;
    std::vector<uint32_t> m_Gradient;
    std::array<int, kMeterBars> m_DrawnLevel{};
    std::array<int, kMeterBars> m_DrawnPeak{};
    int m_nDrawnStrip = -1;
    QTimer m_Timer;
};

}  // namespace cadenzo

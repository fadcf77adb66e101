#pragma once

#include <QTimer>
#include <QWidget>

namespace kivo {

// The thin bar under the file manager's bars while a folder loads: an indeterminate 2-pixel bar over a faint
// line. Not loading, it takes no space.
class LinearLoadingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit LinearLoadingIndicator(QWidget *parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    void setFrameIntervalMs(int ms) { m_frames.setInterval(ms); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_loading = false;
    int m_phase = 0; // of 100
    QTimer m_frames;
};

} // namespace kivo

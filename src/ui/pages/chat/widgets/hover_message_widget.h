#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>

namespace kivo {

class BusySpinner;

// A follow-up message row: a 42 pixel gutter, then the content. The gutter shows a spinner while the
// message is sending, otherwise its time while the pointer is over the row.
class HoverMessageWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGutterWidth = 42;

    HoverMessageWidget(QWidget *child, QDateTime time, bool loading,
                       std::function<QString(const QDateTime &)> formatTime, QWidget *parent = nullptr);

    void setLoading(bool loading);
    void setTime(const QDateTime &time);
    bool isLoading() const { return m_loading; }
    bool isHovered() const { return m_hovered; }
    // What the gutter shows now: "" when nothing (or the spinner) is shown.
    QString gutterText() const;
    BusySpinner *spinner() const { return m_spinner; }
    // The width it wants; its height comes from heightForWidth, so no text is laid out at a guessed width.
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QDateTime m_time;
    bool m_loading;
    std::function<QString(const QDateTime &)> m_formatTime;
    BusySpinner *m_spinner = nullptr;
    bool m_hovered = false;
};

} // namespace kivo

#pragma once

#include <QColor>
#include <QWidget>
#include <array>

class QLabel;

namespace kivo::cloud {

// A usage bar: a 160 × 8 track with a part filled by the clamped percentage in green, orange or red.
class ResourceProgressBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 8;

    explicit ResourceProgressBar(double percentage = 0, QWidget *parent = nullptr);

    void setPercentage(double percentage);
    double percentage() const { return m_percentage; }
    // The filled part's width in pixels.
    double filledWidth() const;
    // The gradient's two ends for the current percentage.
    std::array<QColor, 2> gradient() const;

    static double clamp(double percentage);
    static std::array<QColor, 2> gradientFor(double percentage);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_percentage = 0;
};

// "used / total" then the bar.
class ResourceUsageInfo : public QWidget {
    Q_OBJECT
public:
    explicit ResourceUsageInfo(QWidget *parent = nullptr);

    void setUsage(double percentage, const QString &used, const QString &total);
    QString text() const;
    ResourceProgressBar *bar() const { return m_bar; }

private:
    QLabel *m_text;
    ResourceProgressBar *m_bar;
};

} // namespace kivo::cloud

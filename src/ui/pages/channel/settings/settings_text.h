#pragma once

#include <QColor>
#include <QLabel>
#include <functional>

namespace kivo {

// A one-line text of the settings lists in a theme colour read at each paint, so it follows theme
// changes; cut with an ellipsis when the width it gets is too small.
class SettingsText : public QLabel {
    Q_OBJECT
public:
    enum class Tone { normal, faint, error, online };

    SettingsText(const QString &text, int pixelSize, Tone tone = Tone::normal, bool bold = false,
                 QWidget *parent = nullptr);

    Tone tone() const { return m_tone; }
    QColor color() const;
    // Lets the text shrink below its width and elide.
    void setElided();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Tone m_tone;
};

} // namespace kivo

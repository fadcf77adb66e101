#pragma once

#include "controls/tap_area.h"

#include <QMargins>
#include <optional>

namespace kivo {

// A borderless button of text in a theme colour, with a light hover wash; the kit's "取消" and "重置".
class TextButton : public TapArea {
    Q_OBJECT
public:
    enum class Tone { primary, secondary };

    explicit TextButton(const QString &text, Tone tone, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setPadding(const QMargins &padding);
    void setFontSize(int pixelSize);
    void setTone(Tone tone);
    // While disabled the text takes this tone instead of the disabled colour.
    void setDisabledTone(std::optional<Tone> tone);
    // Framed in the divider colour; under the pointer the frame and text take the primary colour.
    void setOutlined(bool outlined);
    bool isOutlined() const { return m_outlined; }
    // The colour the text is drawn in now (the disabled colour while disabled).
    QColor currentColor() const;

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont textFont() const;

    QString m_text;
    Tone m_tone;
    std::optional<Tone> m_disabledTone;
    QMargins m_padding;
    int m_fontSize;
    bool m_outlined = false;
};

} // namespace kivo

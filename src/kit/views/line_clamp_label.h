#pragma once

#include <QLabel>
#include <QString>

namespace kivo {

// Plain text wrapped to the width its place gives it (between words, or inside a word too long for a line), at most
// a number of lines, the last cut with an ellipsis when text is left over.
class LineClampLabel : public QLabel {
    Q_OBJECT
public:
    LineClampLabel(const QString &text, int maxLines, QWidget *parent = nullptr);

    const QString &fullText() const { return m_full; }
    void setFullText(const QString &text);
    // As wide as the text on one line, as high as the lines the present width gives; never wider than given.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void clamp();

    QString m_full;
    int m_maxLines;
};

} // namespace kivo

#pragma once

#include <QLabel>
#include <QString>

namespace kivo {

class CustomTooltip;

// One line of text cut with an ellipsis to the width its place gives it; hovering shows the whole text.
// For table cells whose text may be longer than their column, and names in a row that may be too narrow.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    const QString &fullText() const { return m_full; }
    void setFullText(const QString &text);
    // The whole text's width: a layout that has the room shows it uncut.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    CustomTooltip *tooltip() const { return m_tooltip; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_full;
    CustomTooltip *m_tooltip;
};

} // namespace kivo

#pragma once

#include <QString>
#include <QWidget>

namespace kivo {

class HoverScaleImage;

// One card of the no-server page: a picture that grows under the pointer, a title and a short text of at
// most four lines.
class FeatureCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 340;
    static constexpr int kMaxLines = 4;

    FeatureCard(const QString &picture, const QString &title, const QString &text, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString text() const { return m_text; }
    HoverScaleImage *picture() const { return m_picture; }
    // The text's lines as drawn at the current width: at most four, the last cut with an ellipsis when needed.
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF textRect() const;
    QFont textFont() const;

    QString m_title;
    QString m_text;
    HoverScaleImage *m_picture;
};

} // namespace kivo

#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace kivo {

// What an AppButton shows; the caller rebuilds the button with new options when its state changes.
struct AppButtonOptions {
    // The kit's defaults, read from the theme's tokens (declared here so this header needs no token group).
    static int defaultSpacing();
    static QMargins defaultPadding();
    static int defaultBorderRadius();
    static int defaultFontSize();

    std::optional<int> width;
    std::optional<int> height;
    std::function<void()> onPressed; // absent: the button is inert
    bool isLoading = false;
    bool disabled = false;
    QString text;
    QString icon; // an icon name of the icon font, or empty
    int spacing = defaultSpacing();
    QString loadingText = QStringLiteral("请稍等...");
    QMargins padding = defaultPadding();
    std::optional<QColor> backgroundColor; // absent: the theme's primary colour
    std::optional<QColor> textColor;       // absent: the theme's onAccent colour
    int borderRadius = defaultBorderRadius();
    std::optional<QColor> borderColor;
    int borderWidth = 1;
    int fontSize = defaultFontSize();
    // The busy look, for the kit's dialogs that draw it their own way: spinner size, stroke and gap
    // (absent: from the height, else the kit's spinner size, stroke and small gap), and the inert strengths of
    // background and text.
    std::optional<int> spinnerSize;
    std::optional<qreal> spinnerStroke;
    std::optional<int> spinnerGap;
    qreal inertBackgroundOpacity = 0.5;
    qreal inertForegroundOpacity = 0.5;
};

// The filled button of the kit with its busy and disabled looks.
class AppButton : public QWidget {
    Q_OBJECT
public:
    explicit AppButton(AppButtonOptions options = {}, QWidget *parent = nullptr);
    // The button under a list that loads a further page.
    static AppButton *loadMore(bool isLoading, std::function<void()> onPressed, const QString &text,
                               QWidget *parent = nullptr);

    const AppButtonOptions &options() const { return m_options; }
    void setOptions(AppButtonOptions options);
    void setLoading(bool loading);
    void setText(const QString &text);
    void setOnPressed(std::function<void()> onPressed);
    void setButtonDisabled(bool disabled);

    // Not loading, not disabled and with an action.
    bool isActive() const;
    bool isHovered() const { return m_hovered; }
    // The colours the button paints now.
    QColor currentBackground() const;
    QColor currentForeground() const;
    // The spinner's size, stroke and gap to the loading text.
    qreal spinnerSize() const;
    qreal spinnerStroke() const;
    qreal spinnerGap() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The kit's circular busy indicator: an arc turning with `phase` (0..1).
    static void paintSpinner(QPainter &painter, const QRectF &rect, const QColor &color, qreal stroke, qreal phase);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applyState();
    void setHovered(bool hovered);
    QFont buttonFont() const;
    qreal iconSize() const;
    QSize contentSize(bool loading) const;

    AppButtonOptions m_options;
    QVariantAnimation *m_spin = nullptr;
    qreal m_phase = 0;
    bool m_hovered = false;
};

} // namespace kivo

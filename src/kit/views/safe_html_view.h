#pragma once

#include "theme/theme_type.h"

#include <QTextBrowser>
#include <functional>
#include <optional>

namespace kivo {

// Shows HTML from the server: nothing is ever loaded (no remote or local pictures, style sheets or
// pages), and links are not followed.
class SafeHtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit SafeHtmlView(QWidget *parent = nullptr);

    // Shows the HTML with the theme's HTML styles, restyled when the theme changes.
    void setHtmlContent(const QString &html);
    const QString &htmlContent() const { return m_html; }
    // Styles of one fixed theme instead of the current one (screens with a fixed background).
    void setFixedTheme(std::optional<ThemeType> type);
    // Styles read after the theme's (a view drawn over a picture); asked again on every render.
    void setExtraStyles(std::function<QString()> styles);

    QVariant loadResource(int type, const QUrl &name) override;

protected:
    // Each new document, once read and cleaned and before it is shown; it is made anew at every render.
    virtual void prepareDocument(QTextDocument *) {}

private:
    void render();

    QString m_html;
    std::optional<ThemeType> m_fixedTheme;
    std::function<QString()> m_extraStyles;
};

} // namespace kivo

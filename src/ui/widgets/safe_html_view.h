#pragma once

#include "theme/theme_type.h"

#include <QTextBrowser>
#include <functional>
#include <optional>

namespace kivo {

// Shows HTML from the server: nothing is ever loaded (no remote or local pictures, style sheets or
// pages), and a clicked link opens in the browser only when it is http or https.
class SafeHtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit SafeHtmlView(QWidget *parent = nullptr);

    // Shows the HTML with the theme's HTML styles, restyled when the theme changes.
    void setHtmlContent(const QString &html);
    const QString &htmlContent() const { return m_html; }
    // Styles of one fixed theme instead of the current one (screens with a fixed background).
    void setFixedTheme(std::optional<ThemeType> type);

    using LinkOpener = std::function<void(const QUrl &)>;
    // Tests replace the browser; the default opens the system's browser.
    void setLinkOpener(LinkOpener opener) { m_openLink = std::move(opener); }

    static bool isOpenableLink(const QUrl &url);

    QVariant loadResource(int type, const QUrl &name) override;

private:
    void render();
    void openLink(const QUrl &url);

    QString m_html;
    std::optional<ThemeType> m_fixedTheme;
    LinkOpener m_openLink;
};

} // namespace kivo

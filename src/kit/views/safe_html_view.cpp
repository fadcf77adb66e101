#include "views/safe_html_view.h"

#include "theme/app_theme.h"
#include "theme/theme_provider.h"

#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace kivo {

namespace {

// Loads no resource at all: style sheets, backgrounds and pictures stay out, whatever their address.
class NoResourceDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// The picture handler falls back to reading a picture's name as a file path when no resource loads, so
// the names go before the document is ever laid out.
void forgetPictureNames(QTextDocument *document) {
    QList<std::pair<int, int>> pictures;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictures.append({it.fragment().position(), it.fragment().length()});
    QTextCursor cursor(document);
    for (const auto &[position, length] : pictures) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        QTextImageFormat format = cursor.charFormat().toImageFormat();
        format.setName(QString());
        cursor.setCharFormat(format);
    }
}

} // namespace

SafeHtmlView::SafeHtmlView(QWidget *parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    // Text can be selected and copied; a link is only text here, neither clickable nor focusable.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setSearchPaths({});
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] {
        if (!m_fixedTheme)
            render();
    });
}

void SafeHtmlView::setHtmlContent(const QString &html) {
    m_html = html;
    render();
}

void SafeHtmlView::setExtraStyles(std::function<QString()> styles) {
    m_extraStyles = std::move(styles);
    render();
}

void SafeHtmlView::setFixedTheme(std::optional<ThemeType> type) {
    m_fixedTheme = type;
    render();
}

QVariant SafeHtmlView::loadResource(int, const QUrl &) { return {}; }

void SafeHtmlView::render() {
    const int scroll = verticalScrollBar()->value();
    const ThemeData theme = m_fixedTheme ? AppTheme::getThemeData(*m_fixedTheme) : ThemeProvider::instance().theme();
    // Built apart from the view, so nothing is laid out (and no picture looked up) before it is cleaned.
    auto *document = new NoResourceDocument(this);
    document->setDocumentMargin(this->document()->documentMargin());
    document->setDefaultStyleSheet(AppTheme::htmlContentStyleSheet(theme) +
                                   (m_extraStyles ? m_extraStyles() : QString()));
    document->setHtml(m_html);
    forgetPictureNames(document);
    prepareDocument(document);
    QPointer<QTextDocument> previous = this->document();
    setDocument(document);
    // The text control frees documents of its own; ours go here.
    if (previous && previous->parent() == this)
        delete previous;
    verticalScrollBar()->setValue(scroll);
}

} // namespace kivo

#include "cloud_server/server_manage/game_settings/highlight_text.h"

#include "theme/text_style.h"
#include "theme/theme_helper.h"

#include <QEvent>
#include <QFontMetrics>
#include <vector>

namespace kivo {

namespace {

// The lower-cased text with, for each of its code units, the start of the original character it came from.
struct LoweredText {
    QString text;
    std::vector<qsizetype> origin;
};

LoweredText lowerWithOrigins(const QString &text) {
    LoweredText out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString lower = text.mid(i, width).toLower();
        out.text += lower;
        out.origin.insert(out.origin.end(), size_t(lower.size()), i);
        i += width;
    }
    return out;
}

qsizetype characterEnd(const QString &text, qsizetype start) {
    return start + (text[start].isHighSurrogate() && start + 1 < text.size() ? 2 : 1);
}

} // namespace

QList<HighlightText::Mark> HighlightText::marks(const QString &text, const QString &query) {
    QList<Mark> found;
    if (query.isEmpty() || text.isEmpty())
        return found;
    const LoweredText low = lowerWithOrigins(text);
    const QString needle = query.toLower();
    qsizetype from = 0;
    qsizetype lastEnd = 0;
    while (true) {
        const qsizetype at = low.text.indexOf(needle, from);
        if (at < 0)
            break;
        from = at + needle.size();
        const qsizetype start = low.origin[size_t(at)];
        const qsizetype end = characterEnd(text, low.origin[size_t(from - 1)]);
        // A match that begins inside a character already marked is no new occurrence of the original text.
        if (start < lastEnd)
            continue;
        found.append({start, end - start});
        lastEnd = end;
    }
    return found;
}

HighlightText::HighlightText(const QString &text, const QString &query, bool elide, QWidget *parent)
    : QLabel(parent), m_text(text), m_query(query), m_elide(elide) {
    setTextFormat(Qt::RichText);
    // Only marks, no links: a tap goes to the row the text sits in.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    render();
}

void HighlightText::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        render();
}

void HighlightText::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    if (m_elide)
        render();
}

void HighlightText::render() {
    QString shown = m_text;
    if (m_elide && width() > 0)
        shown = fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    const QColor primary = ThemeHelper::primaryColor();
    const QString open = QStringLiteral("<span style=\"font-weight:bold; color:%1; background-color:%2;\">")
                             .arg(cssColor(primary), cssColor(ThemeHelper::withOpacity(primary, 0.1)));
    QString html;
    qsizetype at = 0;
    for (const Mark &mark : marks(m_text, m_query)) {
        if (mark.start >= shown.size())
            break;
        html += shown.mid(at, mark.start - at).toHtmlEscaped();
        html += open + shown.mid(mark.start, mark.length).toHtmlEscaped() + QStringLiteral("</span>");
        at = mark.start + mark.length;
    }
    if (at < shown.size())
        html += shown.mid(at).toHtmlEscaped();
    setText(html);
}

} // namespace kivo

#pragma once

#include <QChar>
#include <QString>

namespace kivo {

// Text from a server or another user as it is shown where reordering it would mislead.
class ShownText {
public:
    // The characters that change the direction of the text around them: LRM, RLM, ALM, the embeddings,
    // overrides and isolates, and their ends.
    static bool isBidiControl(QChar c);
    // Each bidirectional control written as its code ("<U+202E>"), so a text cannot reorder itself into
    // another text.
    static QString revealBidiControls(const QString &text);
    // The code `revealBidiControls` writes for one control.
    static QString codeOf(QChar c);
    // One line of such text cut to `width` as `metrics.elidedText` cuts it (QFontMetrics or QFontMetricsF), its
    // controls revealed first, so the cut measures what is drawn.
    template <typename Metrics, typename Width>
    static QString elided(const Metrics &metrics, const QString &text, Qt::TextElideMode mode, Width width,
                          int flags = 0) {
        return metrics.elidedText(revealBidiControls(text), mode, width, flags);
    }
};

} // namespace kivo

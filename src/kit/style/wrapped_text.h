#pragma once

#include <QFont>
#include <QStringList>
#include <QTextOption>

namespace kivo::wrapped_text {

// `text` broken into lines of at most `width` pixels in `font`, at most `maxLines` of them; when text is left
// over, the last line takes the rest of it cut with an ellipsis. Lines keep their own spaces.
QStringList lines(const QString &text, const QFont &font, qreal width, int maxLines,
                  QTextOption::WrapMode wrap = QTextOption::WordWrap);

} // namespace kivo::wrapped_text

#include "utils/delta/delta_text_styles.h"

#include "theme/rich_text_styles.h"

namespace kivo {

DeltaTextStyles DeltaTextStyles::fromTheme(const RichTextStyles &theme) {
    DeltaTextStyles styles;
    styles.linkColor = theme.link.color;
    styles.codeColor = theme.inlineCode.color;
    styles.codeBackground = theme.inlineCode.background;
    styles.quoteIndent = int(theme.quoteIndent);
    styles.quoteTopMargin = int(theme.quoteSpaceAbove);
    styles.quoteBottomMargin = int(theme.quoteSpaceBelow);
    styles.quoteBorderColor = theme.quoteBorderColor;
    styles.quoteBorderWidth = int(theme.quoteBorderWidth);
    if (theme.paragraph.lineHeight > 0)
        styles.lineHeightPercent = int(theme.paragraph.lineHeight * 100 + 0.5);
    return styles;
}

} // namespace kivo

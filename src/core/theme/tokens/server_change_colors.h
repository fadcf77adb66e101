#pragma once

#include <QColor>

namespace kivo {

// The fixed colours of the pages that change a rented server: the renewal card's state marks, the reinstall
// warning and button, and the installed mod pack's banner, test badge and votes.
struct ServerChangeColors {
    QColor expired;       // "已过期" and its warning mark
    QColor normal;        // "正常" and its check mark
    QColor caution;       // the reinstall warning, a given like
    QColor danger;        // the reinstall button, a given dislike
    QColor bannerVeil;    // over the mod pack's picture
    QColor bannerText;    // on the veil
    QColor badgeBox;      // the test badge's box
    QColor badgeTested;   // "已经过测试，可直接启动"
    QColor badgeUntested; // "尚未测试，可能无法启动"
};

namespace tokens {
const ServerChangeColors &serverChange(); // of the current theme
} // namespace tokens

} // namespace kivo

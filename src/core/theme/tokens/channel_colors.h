#pragma once

#include <QColor>

namespace kivo {

// The three roles a server template comes with, as the template step shows them.
struct TemplateRoleColors {
    QColor admin;
    QColor textAdmin;
    QColor voiceAdmin;
};

// The servers' and their settings' own colours.
struct ChannelColors {
    QColor previewBanner; // the banner of a server the member only previews
    QColor destructive;   // the server settings' deletion entry
    QColor overrideStop;  // a permission withheld by a group or channel override
    QColor overrideGrant; // a permission granted by a group or channel override
    TemplateRoleColors templateRoles;
};

namespace tokens {
const ChannelColors &channel(); // of the current theme
} // namespace tokens

} // namespace kivo

#pragma once

#include <QString>

class QCoreApplication;

namespace kivo {

// Qt's own texts (text-field menus, file dialogs, network errors) in the client's language.
class QtTranslations {
public:
    // Installs Qt's simplified Chinese catalogue from `folder` (Qt's translations folder when empty)
    // into the application. False, with a debug line, when the catalogue is missing.
    static bool install(QCoreApplication *app, const QString &folder = {});
};

} // namespace kivo

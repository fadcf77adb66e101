#include "platform/module_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace kivo::platform {

QFunctionPointer moduleFunction(const QString &module, const char *function, QString *error) {
    // By its full path: never a same-named library from the system's search path. QLibrary adds the
    // platform's prefix and suffix.
    QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(module));
    // Never unloaded: the widgets and the code the module made live until the process ends.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        if (error)
            *error = library.errorString();
        return nullptr;
    }
    const QFunctionPointer found = library.resolve(function);
    if (!found && error)
        *error = library.errorString();
    return found;
}

} // namespace kivo::platform

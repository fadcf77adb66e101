#pragma once

#include <QString>
#include <QtGlobal>

namespace kivo::platform {

// A function of one of the client's modules, which sit beside the executable as "lib<name>.so" (only the Linux
// build has modules; elsewhere the client is one executable). The module is loaded on the first ask and stays
// loaded for the life of the process.
// Null, with `error` telling why, when the module or the function cannot be found.
QFunctionPointer moduleFunction(const QString &module, const char *function, QString *error);

} // namespace kivo::platform

#pragma once

#include <QString>

namespace kivo {

// Makes the file at `path` readable and writable by its owner alone, creating it empty (with its folder) when
// missing. A file that exists is tightened too: an older client may have left it readable by everyone. Anything
// else found under the name (a folder) is left as it is.
void makeOwnerOnly(const QString &path);

} // namespace kivo

#include "utils/start_detached.h"

#include <QDebug>

namespace kivo::detail {

void logDetachedFailure(const char *what) { qWarning("detached task failed: %s", what ? what : "unknown exception"); }

} // namespace kivo::detail

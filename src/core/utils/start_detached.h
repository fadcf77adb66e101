#pragma once

// startDetached lives with the scope that owns such tasks: both hold a task the same way.
#include "utils/task_scope.h"

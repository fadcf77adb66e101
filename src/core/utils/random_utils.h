#pragma once

#include <QString>

namespace kivo {

class RandomUtils {
public:
    // 4 characters drawn uniformly from a-z, A-Z and 0-9.
    static QString generateRandomString();
};

} // namespace kivo

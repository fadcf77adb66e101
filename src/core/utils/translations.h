#pragma once

#include <QString>

namespace kivo {

// The small text table that dialog titles and buttons go through.
class Translations {
public:
    // The Chinese text of a key; the key itself when the table has none.
    static QString t(const QString &key);
};

} // namespace kivo

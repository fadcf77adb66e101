#pragma once

#include <QColor>

namespace kivo {

// The wallet's fixed colours: prices, the QR code's modules and ground, the store's gradient title.
struct WalletColors {
    QColor price;
    QColor qrInk;
    QColor qrPaper;
    QColor gradientStart;
    QColor gradientEnd;
};

namespace tokens {
const WalletColors &wallet(); // of the current theme
} // namespace tokens

} // namespace kivo

#pragma once

#include <QColor>

namespace kivo {

// The cloud-server shop's fixed look: the discount badge, the coupon ticket's note, the text over a deployment
// package's picture and the mod packs' test result.
struct CloudShopStyle {
    QColor discountStart;
    QColor discountEnd;
    QColor discountGlow;
    QColor couponNote;     // over the coupon's amount panel
    QColor pictureText;    // a deployment package's name and description over its darkened picture
    QColor pictureAccent;  // highlighted words of that description
    QColor pictureLink;    // links in it
    QColor tested;         // a mod pack that passed its test
    int cardTitleSize = 0; // package and mod-pack card titles
};

namespace tokens {
const CloudShopStyle &cloudShop(); // of the current theme
} // namespace tokens

} // namespace kivo

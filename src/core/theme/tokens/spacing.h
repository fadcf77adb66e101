#pragma once

namespace kivo {

// The kit's gaps, margins and paddings, on one scale.
struct Spacing {
    int xxs;
    int xs;
    int s;
    int m;
    int l;
    int xl;
    int xxl;
    int xxxl;
};

namespace tokens {
const Spacing &spacing(); // of the current theme
} // namespace tokens

} // namespace kivo

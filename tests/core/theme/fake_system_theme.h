#pragma once

#include "platform/system_theme.h"

// The platform's light/dark answer, set by the test.
class FakeSystemTheme final : public kivo::platform::SystemTheme {
public:
    std::optional<bool> light;
    std::optional<bool> appsUseLightTheme() override { return light; }
};

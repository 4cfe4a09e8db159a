// Comparison of a drawn surface with a reference picture in tests/golden/. A mismatch
// writes the actual, expected and difference pictures into the build folder's
// "golden-failures"; VEXUI_UPDATE_GOLDEN=1 rewrites the reference instead (see
// tests/golden/README.md).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "vexui/port/Surface.h"

// Every channel of every pixel (premultiplied ARGB) within `tolerance`.
::testing::AssertionResult MatchesGolden(const VexUI::Port::Surface& actual, const std::string& name,
                                         int tolerance);

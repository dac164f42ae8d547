#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>

// Skips the rest of a test on one platform ("offscreen", "xcb"), saying in one line why it
// cannot hold there.
#define QEL_SKIP_ON_PLATFORM(platform, why)                       \
  if (QGuiApplication::platformName() == QLatin1String(platform)) \
  GTEST_SKIP() << "not on " platform ": " why

#pragma once
// Headers nearly every test translation unit includes, compiled once for all test executables:
// the framework's own set (Windows, the framework, the standard containers) and the test
// framework make up most of a test file's compile time.
// OEMRESOURCE: the system's OBM_* bitmap ids, which the GDI tests load.
#define OEMRESOURCE
#include <FrameworkPrecompiled.h>
#include <gtest/gtest.h>
#include <atomic>
#include <cstdio>
#include <set>
#include <thread>

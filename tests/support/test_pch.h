// Precompiled for every test executable.
#pragma once

#include "../../src/pch.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#pragma once

#include "KeepingViewer.h"

// The unit tests' viewer: keeps what a pass sets and records the order of its calls.
class FakeViewer : public KeepingViewer {
public:
    FakeViewer() { recordCalls = true; }
};

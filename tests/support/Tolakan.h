#pragma once
// Runs a write and gives the text of its refusal, "" when it did not refuse; other
// failures pass through to the test.
#include "units/KsMessages.h"
#include <QString>

namespace testsupport {

template <class F> QString Tolakan(F f) {
    try {
        f();
    } catch (const EKsRefusal& e) {
        return e.message();
    }
    return {};
}

} // namespace testsupport

#pragma once
// Puts back, when a test ends, the process-wide values a window test changes: the
// signed-in user, the store, the report folder, and every other value (static
// hooks, settings) kept through it. A fixture holds one as a member, so no value
// leaks into the next test because a TearDown forgot it or a failed assertion
// left the test early.
#include "units/TypeUnit.h"
#include <functional>
#include <utility>
#include <vector>

namespace testsupport {

class KeptGlobals {
public:
    KeptGlobals() {
        keep(CurrentUser);
        keep(StoreId);
        keep(ReportPath);
    }
    ~KeptGlobals() {
        for (auto it = m_restore.rbegin(); it != m_restore.rend(); ++it)
            (*it)();
    }
    KeptGlobals(const KeptGlobals&) = delete;
    KeptGlobals& operator=(const KeptGlobals&) = delete;

    // Var gets its present value back when the test ends.
    template <class T> void keep(T& var) {
        m_restore.push_back([&var, old = var]() mutable { var = std::move(old); });
    }
    // Keeps var, then sets it for this test.
    template <class T, class V> void set(T& var, V&& value) {
        keep(var);
        var = std::forward<V>(value);
    }

private:
    std::vector<std::function<void()>> m_restore;
};

} // namespace testsupport

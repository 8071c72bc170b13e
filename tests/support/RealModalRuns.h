#pragma once
// For a test that drives a dialog's real modal loop (a timer that clicks in
// it or closes it): while one lives, a modal run that no runner scripts
// waits as it would for a user, instead of failing the test as the test
// main has it (platform/ui/UnscriptedModal.h).
#include "platform/ui/UnscriptedModal.h"

#include <utility>

namespace testsupport {

class RealModalRuns {
public:
    RealModalRuns() : m_saved(SetUnscriptedModalHook(nullptr)) {}
    ~RealModalRuns() { SetUnscriptedModalHook(std::move(m_saved)); }
    RealModalRuns(const RealModalRuns&) = delete;
    RealModalRuns& operator=(const RealModalRuns&) = delete;

private:
    UnscriptedModalHook m_saved;
};

}  // namespace testsupport

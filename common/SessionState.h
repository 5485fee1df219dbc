// What a program is doing while it runs: the operation under way and the password gate. Each program's
// session adds its own run state; neither changes these but through the calls below.
#pragma once

#include "common/OperationState.h"

class SessionState
{
public:
    // An operation for the life of one scope: entered on construction, the one before it back on every
    // way out (return, exception). Neither copied nor moved, so one scope leaves exactly once.
    class [[nodiscard]] OperationScope
    {
    public:
        OperationScope(SessionState& session, OperationState state)
            : m_session(session), m_previous(session.m_operation)
        {
            m_session.m_operation = state;
        }
        ~OperationScope()
        {
            if (!m_finished)
                m_session.m_operation = m_previous;
        }
        OperationScope(const OperationScope&) = delete;
        OperationScope& operator=(const OperationScope&) = delete;

        // The whole work is over now, also an operation this scope runs inside (the progress window has
        // closed): back to Idle at once, and nothing restored on the way out.
        void Finish()
        {
            m_session.m_operation = OperationState::Idle;
            m_finished = true;
        }

    private:
        SessionState& m_session;
        const OperationState m_previous;
        bool m_finished = false;
    };

    OperationState Operation() const { return m_operation; }
    OperationScope Enter(OperationState state) { return OperationScope(*this, state); }

    // The password gate: the password dialog opens it on a right password; an action that needs it closes
    // it before it asks (a pass left from earlier never counts) and spends it, so one pass allows one action.
    bool PasswordGateOpen() const { return m_passwordPassed; }
    void OpenPasswordGate() { m_passwordPassed = true; }
    void ClosePasswordGate() { m_passwordPassed = false; }
    bool SpendPassword()
    {
        const bool passed = m_passwordPassed;
        m_passwordPassed = false;
        return passed;
    }

private:
    OperationState m_operation = OperationState::Idle;
    bool m_passwordPassed = false;
};

/*
 * Folds the position lines met, in order, into one number: top then left goes 0, 2, 3, needing
 * neither.
 */
#include "helpfile/PositionState.h"

namespace helpfile {

void PositionState::meetLeftLine()
{
    m_value = m_value == 2 ? 3 : 1;
}

void PositionState::meetTopLine()
{
    m_value = m_value == 1 ? 3 : 2;
}

bool PositionState::needsLeftLine() const
{
    return m_value == 0 || m_value == 2;
}

bool PositionState::needsTopLine() const
{
    return m_value == 0 || m_value == 1;
}

} // namespace helpfile

/*
 * Picks each cycle's ending from a fixed rotation and counts how many of a plan's cycles reach
 * signed on.
 */
#include "SoakPlan.h"

#include <iterator>

namespace soak {

Ending EndingOf(int cycle)
{
    static constexpr Ending kRotation[] = {
        Ending::SignOff, Ending::ServerClose, Ending::SignOff,          Ending::CloseInFrame,  Ending::CloseAtLogin,
        Ending::Reset,   Ending::SignOff,     Ending::HalfFrameAtLogin, Ending::WrongPassword, Ending::ServerClose};
    // Cycle 13, for example, takes kRotation[3], CloseInFrame; seven of every ten endings sign on.
    return kRotation[cycle % std::size(kRotation)];
}

bool SignsOn(Ending e)
{
    return e == Ending::SignOff || e == Ending::ServerClose || e == Ending::CloseInFrame || e == Ending::Reset;
}

int SignedOnCycles(const Plan& plan)
{
    int signedOn = 0;
    // Walks every cycle, so a cycle count that is not a multiple of ten still counts its partial
    // rotation.
    for (int c = 0; c < plan.Cycles; ++c)
        signedOn += SignsOn(EndingOf(c)) ? 1 : 0;
    return signedOn;
}

} // namespace soak

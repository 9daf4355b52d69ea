#pragma once

// What the soak does: how many cycles, messages and actions, and how each
// sign-on cycle ends.
namespace soak {

struct Plan {
    int Cycles;
    long Messages;
    int TrayTrips;
    int AwayToggles;
    long Keepalives;
    long SampleEvery;
};

// The full run, and the quick one (--quick). Either sends enough keepalives
// on one connection for its sequence numbers to wrap three times.
inline constexpr Plan kFullPlan{2000, 1000000, 1000, 1000, 3 * 65536 + 1000, 2000};
inline constexpr Plan kQuickPlan{800, 400000, 400, 400, 3 * 65536 + 1000, 1000};

// How a sign-on cycle ends.
enum class Ending {
    SignOff,          // the user presses Sign off
    ServerClose,      // the server closes after sign-on
    CloseInFrame,     // ... in the middle of a frame
    Reset,            // ... with a reset
    CloseAtLogin,     // the server closes during sign-on, without ERROR
    HalfFrameAtLogin, // ... inside a frame
    WrongPassword,    // ERROR, the server closes, the user presses Sign off
};

// The ending of the given cycle, in a rotation of ten.
Ending EndingOf(int cycle);

// Whether a cycle with that ending gets as far as signed on.
bool SignsOn(Ending e);

// The cycles of the plan that sign on.
int SignedOnCycles(const Plan& plan);

} // namespace soak

#pragma once

#include <functional>

class QWidget;

namespace echowell {

// Runs the program: the application, its window shown, and the event loop
// until the window closes; returns the exit status. `beforeShow`, when
// given, receives the window once it is built and before it is shown, for a
// program that watches it.
int RunProgram(int argc, char** argv, const std::function<void(QWidget&)>& beforeShow = {});

} // namespace echowell

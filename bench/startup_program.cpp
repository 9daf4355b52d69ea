// The program as it starts for its users, reporting its first frame shown
// and quitting: what bench/startup.sh measures.
#include <QWidget>

#include "app/Program.h"
#include "bench/StartupProbe.h"

int main(int argc, char** argv)
{
    return echowell::RunProgram(argc, argv, &StartupProbe::Watch);
}

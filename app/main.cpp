// Echowell: signs one user on to a TOC2 service and answers every incoming
// instant message with the user's text.
#include "Program.h"

int main(int argc, char** argv)
{
    return echowell::RunProgram(argc, argv);
}

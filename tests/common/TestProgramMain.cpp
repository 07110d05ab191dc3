/*
 * Hands the program's arguments to the test runner and returns its result as the exit code.
 */
#include "tests/common/TestProgram.h"

int main(int argc, char **argv)
{
    return TestProgram::Run(argc, argv);
}

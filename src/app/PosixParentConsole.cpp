#include "app/ParentConsole.h"

void UseParentConsole()
{
    // Standard output and standard error are the terminal's, or where they were sent.
}

#pragma once
// Where --help, --version and command-line errors are printed. A Windows program with a
// window has no console of its own: it borrows the one of the command prompt that started
// it, unless its output was redirected to a file or a pipe. Elsewhere standard output is
// already that of the terminal.

void UseParentConsole();

#pragma once
// Something at a path that is not a regular file, of the kind this system has: a FIFO on
// POSIX systems; a folder on Windows, whose file system has no FIFOs.

#include <QString>

bool MakeNotAFile(const QString& path);
// Whether what MakeNotAFile made is still there, unchanged in kind.
bool IsNotAFile(const QString& path);

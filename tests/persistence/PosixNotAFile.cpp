/*
 * Makes a FIFO that only the owner may read and write; lstat checks it without following a link.
 */
#include "NotAFile.h"

#include <QFile>

#include <sys/stat.h>

bool MakeNotAFile(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool IsNotAFile(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

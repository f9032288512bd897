/*
 * Makes a folder at a path and checks whether a path is a folder.
 */
#include "NotAFile.h"

#include <QDir>
#include <QFileInfo>

bool MakeNotAFile(const QString& path)
{
    return QDir().mkdir(path);
}

bool IsNotAFile(const QString& path)
{
    return QFileInfo(path).isDir();
}

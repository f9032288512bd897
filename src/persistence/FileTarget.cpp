/*
 * Turns an errno value into text through the standard generic error category.
 */
#include "persistence/FileTarget.h"

#include <system_error>

namespace FileTarget {

QString SystemReason(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

}  // namespace FileTarget

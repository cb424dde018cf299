/*
 * On POSIX the standard streams need no setup; isatty tests terminals.
 */
#include <unistd.h>

#include "platform/console.h"

namespace vorlane {

void SetUpStandardStreams() {}

bool ConnectStandardStreams() { return true; }

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace vorlane

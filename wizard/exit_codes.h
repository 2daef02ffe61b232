// How an installation ended, as the installer's exit code: the same in the
// wizard's mode and in an unattended one.
#pragma once

namespace tolmera::wizard {

enum TSetupExitCode : int {
  ecInstalled = 0,        // every file installed
  ecCancelled = 1,        // the user or the session stopped it
  ecSomeFilesFailed = 2,  // some files failed, the rest are installed
  ecDamaged = 3,          // the installer is damaged or incomplete
  ecPassword = 4,         // the password is missing or wrong
  ecDestination = 5,      // the destination cannot be created or is not a folder
  ecBadSwitches = 10,     // the command line holds a switch the installer does not know
};

}  // namespace tolmera::wizard

#include "host/identity.h"

// Windows has no root whose runs must become the BBS account: a run acts as
// the account Task Scheduler or the sysop starts it as, and changes nothing.
IdentityChange settleRunIdentity() {
  return IdentityChange::kUnchanged;
}

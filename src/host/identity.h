// Who a run acts as. The BBS's files and directories belong to the BBS's
// own account, and part of what they hold is typed by remote callers; a run
// started as root (a system crontab, say) must be able to do nothing that
// account could not. So before it opens any file, a run whose effective
// user is root takes the identity of the owner of the directory it was
// started in: that user, the user's primary group and supplementary groups
// from the user database, or the directory's group and no others where the
// user is unknown. A directory owned by root leaves the run as root, and a
// run started as anyone else stays who it is.
//
// The change is for good: real, effective and saved ids all change, and the
// run checks that root cannot be taken back.
#pragma once

enum class IdentityChange {
  kUnchanged,  // not root, or the directory is root's own
  kTaken,      // now the directory owner's user and groups
  kFailed,     // root, and the owner's identity could not be taken
};

// Takes the start directory owner's identity as above.
IdentityChange takeStartDirectoryOwnersIdentity();

// Who a run acts as. The BBS's files and directories belong to the BBS's
// own account, and part of what they hold is typed by remote callers; a run
// started as root (a system crontab, say) must be able to do nothing that
// account could not. So before it opens any file, a run whose effective
// user is root settles who it acts as, from the start directory and the two
// files there that steer the run (SFNODE.DAT: where the BBS's directories
// are; KORVALEN.CFG: the screens' names), each as a walk of a DOS name finds
// it (name_resolver.h) and without following a link:
//
// - it stays root only when the start directory is root's and writable by
//   root alone, and each of those files that exists is root's, writable by
//   root alone and no link (anything else but a regular file is refused when
//   opened): nobody else can have chosen what the run reads or where it
//   writes;
// - otherwise it takes the identity of the owner whose files steer it: the
//   owner of SFNODE.DAT, or, where that is absent or root's, of
//   KORVALEN.CFG, or, where that is absent or root's too, of the start
//   directory. That user with the user's primary group and supplementary
//   groups from the user database; an owner the user database does not know
//   gets the group of the same file or directory and no supplementary ones;
// - it refuses when that owner would be root (all three are root's, but
//   others can change one of them, or a file is a link),
//   and when an unknown owner's group would be root's.
//
// A run started as anyone else stays who it is. A change is for good: real,
// effective and saved ids all change, and the run checks that root cannot
// be taken back.
#pragma once

enum class IdentityChange {
  kUnchanged,     // not root, or root and only root can steer the run
  kTaken,         // now the identity of the owner whose files steer the run
  kFailed,        // root, and that identity could not be taken
  kOpenToOthers,  // root's files and directory, but others can change them
  kRootGroup,     // an owner the user database does not know, in root's group
};

// Settles who the run acts as, as above, before any file is opened.
IdentityChange settleRunIdentity();

// Who a run acts as. The BBS's files and directories belong to the BBS's
// own account, and part of what they hold is typed by remote callers; a run
// started as root (a system crontab, say) must be able to do nothing that
// account could not. So before it opens any file, a run whose effective
// user is root settles who it acts as, from the start directory and, where
// that is root's, the two files there that steer the run (SFNODE.DAT: where
// the BBS's directories are; KORVALEN.CFG: the screens' names), each as a
// walk of a DOS name finds it (name_resolver.h) and without following a link:
//
// - any start directory, whoever owns it, that group or others may write
//   (/tmp, or a group's shared directory): it refuses, since who put a file
//   there cannot be told from its owner; and so where one of those files
//   that exists (no link: a link's own permission bits mean nothing) may be
//   written by group or others, since they would steer the run;
// - a start directory that is not root's: it takes the identity of the
//   directory's owner, whoever owns the files in it (its owner may have
//   linked in anyone's file);
// - root's start directory: it stays root when each of those files that
//   exists is root's and no link; it takes the identity of the first of
//   them (SFNODE.DAT, then KORVALEN.CFG) that is another user's and has one
//   name; it refuses when a root file there is a link, or another user's
//   file has more than one name (it may have been linked in from elsewhere);
// - the identity taken is that user with the user's primary group and
//   supplementary groups from the user database; an owner the user
//   database does not know gets the group of the same file or directory and
//   no supplementary ones, and is refused when that group is root's.
//
// A run started as anyone else stays who it is. A change is for good: real,
// effective and saved ids all change, and the run checks that root cannot
// be taken back.
#pragma once

enum class IdentityChange {
  kUnchanged,     // not root, or root and only root can steer the run
  kTaken,         // now the identity of the user who steers the run
  kFailed,        // root, and that identity could not be taken
  kOpenToOthers,  // others can change the start directory or steer the run
  kRootGroup,     // an owner the user database does not know, in root's group
};

// Settles who the run acts as, as above, before any file is opened.
IdentityChange settleRunIdentity();

// fsync() and fdatasync() as a disk answers them that tells only when a
// file is flushed that it could not keep it: a network disk, a thinly
// provisioned one, a quota counted late. Linked into a test, or preloaded
// into the program (LD_PRELOAD) with the error number in the environment
// variable FLUSH_FAILS_WITH.
#pragma once

// From now on, every flush fails with `error`, an errno value; 0 lets them
// through to the system again.
void failFlushesWith(int error);

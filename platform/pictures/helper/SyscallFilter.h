#pragma once

// A seccomp filter, for the calling thread and every thread it starts, that
// refuses new processes, programs, sockets and reaching into other
// processes. Needs no_new_privs set first.
bool FilterSystemCalls();

#pragma once

// A seccomp filter, for the calling thread and every thread it starts, that
// lets through only the calls the decoders need: no new process or program,
// no socket, no signal, limit or memory access on another process, no open
// for writing; calls of another ABI kill the process. Needs no_new_privs set
// first.
bool FilterSystemCalls();

#pragma once

// Read-only access to what the decoders load, and nothing else on the file
// system, through Landlock; also no TCP and no signal or abstract socket
// out of the process where the kernel knows those rules.

enum class TLandlock { Applied, Unsupported, Failed };

// Needs no_new_privs set first.
TLandlock RestrictToDecoderFiles();

// The widening of 8-bit text records in enhanced metafiles: it walks records
// from outside, so it must never read past them, and a second pass over its
// output finds nothing left to widen.

#include "EmfAnsiText.h"
#include "FuzzCheck.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string Emf(reinterpret_cast<const char*>(Data), Size);
    const std::string Wide = WidenAnsiTextRecords(Emf);
    FUZZ_CHECK(WidenAnsiTextRecords(Wide) == Wide);
    return 0;
}

// The program as shipped, with the first-paint probe of the start-up
// benchmarks (bench/startup.sh, bench/intake_rows.sh).
#include "FirstPaintProbe.h"
#include "Program.h"

int main(int argc, char* argv[]) {
    return RunProgram(argc, argv, InstallFirstPaintProbe);
}

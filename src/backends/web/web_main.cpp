// The game in a browser page. Its data files are packed with the page and
// read from /data.
#include <emscripten.h>
#include <unistd.h>

#include <iostream>

#include "flow/program.h"
#include "guarded_main.h"
#include "run.h"
#include "web_backend.h"

EM_JS(void, TavloEnded, (int code), { TavloPage.ended(code); });

int main() {
    const int code = tavlo::GuardedMain([] {
        if (chdir("/data") != 0) {
            std::cerr << "tavlo-penka: the data folder is missing from the page\n";
            return tavlo::kFaultStatus;
        }
        tavlo::WebBackend backend;
        return tavlo::RunProgram(backend, tavlo::ProgramEntry);
    });
    TavloEnded(code);
    return code;
}

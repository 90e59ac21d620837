// The game in a browser page. Its data files are packed with the page and
// read from /data.
#include <emscripten.h>
#include <unistd.h>

#include <iostream>

#include "flow/program.h"
#include "run.h"
#include "web_backend.h"

EM_JS(void, TavloEnded, (int code), { TavloPage.ended(code); });

int main() {
    if (chdir("/data") != 0) {
        std::cerr << "tavlo-penka: the data folder is missing from the page\n";
        TavloEnded(2);
        return 2;
    }
    tavlo::WebBackend backend;
    const int code = tavlo::RunProgram(backend, tavlo::ProgramEntry);
    TavloEnded(code);
    return code;
}

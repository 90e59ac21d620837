// Library code for the seam check's tests. Built as it is, it calls only the
// platform's functions, which share the C library's names, and pure C library
// functions: the check must pass it. Each TAVLO_PLANT_* adds one call that
// reaches past the platform, which the check must find.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform.h"

#if defined(TAVLO_PLANT_CLOCK)
#include <chrono>
#endif
#if defined(TAVLO_PLANT_TIME)
#include <ctime>
#endif
#if defined(TAVLO_PLANT_COUT)
#include <iostream>
#endif
#if defined(TAVLO_PLANT_MACHINE)
#include TAVLO_MACHINE_HEADER
#endif
#if defined(TAVLO_PLANT_COMPOSE)
#include <vector>

#include "frame.h"
#endif

namespace tavlo {

int16_t FormatAndShow(char* line, size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, size, format, arguments);
    va_end(arguments);
    return printf("%s", line);
}

void CopyAndCount(char* destination, const char* source, size_t size, int* count) {
    std::memcpy(destination, source, size);
    *count = static_cast<int>(std::strlen(destination));
    std::sscanf(source, "%d", count);
}

int16_t AskTheMachine(const char* command, int16_t code) {
    DataFile file;
    if (file.open(command)) file.close();
    srand(static_cast<uint16_t>(time()));
    if (rand() == getch()) exit(code);
    return system(command);
}

int Planted([[maybe_unused]] const char* text, int value) {
#if defined(TAVLO_PLANT_PRINTF)
    return std::printf("%d %s\n", value, text);
#elif defined(TAVLO_PLANT_SYSTEM)
    return ::system(text) + value;
#elif defined(TAVLO_PLANT_GETENV)
    return std::getenv(text) ? value : 0;
#elif defined(TAVLO_PLANT_FOPEN)
    std::FILE* file = std::fopen(text, "rb");
    return file ? value : 0;
#elif defined(TAVLO_PLANT_TIME)
    return static_cast<int>(std::time(nullptr)) + value;
#elif defined(TAVLO_PLANT_CLOCK)
    return static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count()) + value;
#elif defined(TAVLO_PLANT_RAND)
    std::srand(static_cast<unsigned>(value));
    return std::rand();
#elif defined(TAVLO_PLANT_EXIT)
    if (value < 0) std::exit(value);
    return value;
#elif defined(TAVLO_PLANT_COUT)
    std::cout << text << value;
    return value;
#elif defined(TAVLO_PLANT_MACHINE)
    CurrentMachine().screen().clear();
    return value;
#elif defined(TAVLO_PLANT_COMPOSE)
    std::vector<uint32_t> pixels;
    ComposeFrame(View{Screen{}, std::nullopt}, pixels);
    return static_cast<int>(pixels.size()) + value;
#else
    return text[0] + value;
#endif
}

}  // namespace tavlo

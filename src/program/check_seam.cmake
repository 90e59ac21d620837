# Checks that a static library of program code calls nothing that reaches past
# the platform layer:
#   cmake -DNM=<nm> -DLIBRARY=<lib.a> [-DSTAMP=<file>] -P check_seam.cmake
#
# The program's routines carry the platform's own names (tavlo::printf,
# tavlo::exit, tavlo::system, ...), so the C library's functions cannot be
# hidden by name. Instead this reads the library's undefined symbols and
# fails on any C library function the platform stands in for or that reaches
# outside the program: the console and files, the operating system's files
# and processes, the environment, the clock, the random generator, the end of
# the program; the C++ library's clocks, streams, threads and files; the
# machine behind platform.h; and the backends' composing of the screen. Pure functions (memcpy, strlen, vsnprintf,
# sscanf, ...) and the platform's own tavlo:: functions are what it may call.
# STAMP, when given, is written once the library passes.

if(NOT NM OR NOT LIBRARY)
  message(FATAL_ERROR "check_seam.cmake needs -DNM=<nm> and -DLIBRARY=<static library>")
endif()
if(NOT EXISTS "${LIBRARY}")
  message(FATAL_ERROR "check_seam.cmake: no library ${LIBRARY}")
endif()

# C functions by their plain names. glibc also calls some of them by a
# prefixed or suffixed name (__isoc99_scanf, __printf_chk, fopen64,
# __open_2), which the pattern below takes in too.
set(c_functions
  # the console and files through stdio
  printf vprintf fprintf vfprintf dprintf vdprintf
  scanf vscanf fscanf vfscanf
  puts fputs putchar putc fputc fwrite putwchar
  gets fgets getchar getc fgetc fread ungetc getline getdelim
  fopen freopen fdopen fclose fflush fseek fseeko ftell ftello rewind fgetpos fsetpos
  setvbuf setbuf feof ferror clearerr perror remove rename tmpfile tmpnam
  # the operating system's files
  open openat creat close read write lseek pread pwrite readv writev
  stat lstat fstat access unlink mkdir rmdir chdir getcwd opendir readdir closedir
  dup dup2 pipe ioctl fcntl mmap select poll socket connect
  # processes, signals and the end of the program
  system popen pclose fork vfork
  execl execlp execle execv execvp execvpe execve fexecve posix_spawn posix_spawnp
  wait waitpid kill raise signal sigaction
  exit _exit _Exit quick_exit abort
  # the environment
  getenv secure_getenv setenv unsetenv putenv clearenv
  # the clock and sleeping
  time clock clock_gettime gettimeofday timespec_get ftime
  localtime localtime_r gmtime gmtime_r mktime ctime
  sleep usleep nanosleep clock_nanosleep
  # random numbers
  rand srand rand_r random srandom drand48 lrand48 mrand48 srand48 getrandom getentropy)
list(JOIN c_functions "|" c_alternatives)
set(c_pattern "^(__isoc99_|__isoc23_|__)?(${c_alternatives})(64)?(_chk|_2)?$")

# C++ library and platform internals, by their demangled names.
set(cxx_patterns
  "^std::chrono::.*clock::now\\(\\)$"
  "^std::random_device::"
  "^std::(w?cout|w?cerr|w?clog|w?cin)$"
  "^std::ios_base::Init::"
  "^std::basic_(i|o)?fstream<"
  "^std::basic_filebuf<"
  "^std::thread::"
  "^std::this_thread::"
  "^std::filesystem::"
  # the machine behind platform.h, reached with a path around the include folders
  "^tavlo::CurrentMachine\\(\\)$"
  "^tavlo::(Machine|ActiveMachine|Console|Screen|Backend)::"
  # the backends' composing of the screen (src/backends/frame)
  "^tavlo::(ComposeRows|ComposeRowsBy|ComposeFrame|CanComposeBy|PaletteColors)\\("
  "^tavlo::ShownView::")

execute_process(
  COMMAND "${NM}" -u -C "${LIBRARY}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE nm_errors
  RESULT_VARIABLE nm_status)
if(NOT nm_status EQUAL 0)
  message(FATAL_ERROR "check_seam.cmake: ${NM} -u -C ${LIBRARY} failed (${nm_status}): ${nm_errors}")
endif()

# Lines are "                 U name", with archive member headers
# ("file.o:") and blank lines between; only the U lines name symbols.
string(REPLACE "\n" ";" lines "${listing}")
set(forbidden)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^ *U (.+)$")
    continue()
  endif()
  set(symbol "${CMAKE_MATCH_1}")
  # A versioned reference (name@GLIBC_2.2.5) names the same function.
  string(REGEX REPLACE "@.*$" "" symbol "${symbol}")
  set(hit OFF)
  if(symbol MATCHES "${c_pattern}")
    set(hit ON)
  endif()
  foreach(pattern IN LISTS cxx_patterns)
    if(symbol MATCHES "${pattern}")
      set(hit ON)
    endif()
  endforeach()
  if(hit)
    list(APPEND forbidden "${symbol}")
  endif()
endforeach()

if(forbidden)
  list(REMOVE_DUPLICATES forbidden)
  list(SORT forbidden)
  # One symbol a line, as they are, before the error.
  message(NOTICE "${LIBRARY} calls past the platform layer:")
  foreach(symbol IN LISTS forbidden)
    message(NOTICE "  ${symbol}")
  endforeach()
  message(FATAL_ERROR "Program code asks the machine only through platform.h "
    "(tavlo::printf, tavlo::system, tavlo::exit, ...).")
endif()

if(STAMP)
  file(TOUCH "${STAMP}")
endif()

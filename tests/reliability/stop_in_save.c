/* Preloaded into one game by the lock tests: the first rename onto "endings.ini" (the moment
   a save holds the lock, its reread done) stops the process, as a player's Ctrl+Z or a
   debugger would; the test resumes it later. Everything else is the C library's own. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <string.h>

int rename(const char* from, const char* to) {
  static int stopped = 0;
  int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  const char* name = strrchr(to, '/');
  name = name ? name + 1 : to;
  if (!stopped && strcmp(name, "endings.ini") == 0) {
    stopped = 1;
    raise(SIGSTOP);
  }
  return real(from, to);
}

// How the backend's slow start-up work (fonts, first pictures) is launched: on worker
// threads where there are threads; in a browser build without them, deferred to where
// its result is first asked for.
#pragma once

#include <future>

namespace tambrik::platform::sdl {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr std::launch kWorkerLaunch = std::launch::deferred;
#else
inline constexpr std::launch kWorkerLaunch = std::launch::async;
#endif

}  // namespace tambrik::platform::sdl

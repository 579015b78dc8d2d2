# Answers of SDL2 2.26.5 's configure checks that only the threaded build runs
# (tools/web/build-deps.sh --threads adds them to sdl2-checks.cmake); made with
# --threads --fresh-sdl-checks.
set(HAVE_PTHREADS "1" CACHE INTERNAL "")
set(HAVE_PTHREADS_SEM "1" CACHE INTERNAL "")
set(HAVE_PTHREAD_H "1" CACHE INTERNAL "")
set(HAVE_PTHREAD_NP_H "" CACHE INTERNAL "")
set(HAVE_PTHREAD_SETNAME_NP "" CACHE INTERNAL "")
set(HAVE_RECURSIVE_MUTEXES "1" CACHE INTERNAL "")
set(HAVE_SEM_TIMEDWAIT "1" CACHE INTERNAL "")

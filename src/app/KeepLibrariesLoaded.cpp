// Sanitizer builds only: shared libraries are never unloaded. A leak report
// can then name the library an allocation came from (the GL driver, SDL's
// video and sound back ends, D-Bus), and the suppressions in .ci/lsan.supp
// can leave out what those libraries keep for the life of the process;
// without this, their allocations show as "<unknown module>" once the
// library is closed. Only the program and the test binary link this file.
extern "C" int dlclose(void* /*handle*/) { return 0; }

/*
 * Passes the arguments to RunApp and exits with its result.
 */
#include "app/App.h"

int main(int argc, char** argv) { return snapfit::RunApp(argc, argv); }

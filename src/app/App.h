#pragma once
// The snapfit program: parses the options, picks a backend, runs the frame loop.

namespace snapfit {

int RunApp(int argc, char** argv);

}  // namespace snapfit

// The standard streams a plug-in writes to, as the host's header makes them visible.
#pragma once

#include <fstream>
#include <iomanip>
#include <iostream>

// Only the names plug-in code uses unqualified, not the whole std namespace.
using std::cerr;
using std::cin;
using std::cout;
using std::endl;
using std::flush;
using std::ifstream;
using std::ios;
using std::istream;
using std::ofstream;
using std::ostream;
